/*
 * Reorders and edits the nested item lists of a group tree held by value, reporting failures
 * through Result. A raster move works on a clone: the request becomes a map from id to index, a
 * recursive pass sorts a list by the earliest requested index found beneath its items, and the
 * outcome is flattened and compared with the request. That comparison decides success, since
 * sorting inside lists cannot carry a layer across a group border.
 */
#include "engine/groups/tree_edits.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

using RequestedIndex = std::map<uint64_t, uint64_t>;

// Rearranges `items` (at `depth`) and its groups' lists below it; gives the
// key of the list: the requested index of its first raster, none without one.
Result<std::optional<uint64_t>, std::string> rearrange(GroupTree& tree, std::vector<GroupItem>& items,
                                                       const RequestedIndex& requested, uint64_t depth) {
  std::vector<std::optional<uint64_t>> keys;
  keys.reserve(items.size());
  for (const GroupItem& item : items) {
    // Checked per item, so an empty list at the limit still passes.
    if (depth >= kMaxGroupWalkDepth) return fail(std::string("Group depth limit reached"));
    std::optional<uint64_t> key;
    if (item.kind == GroupItemKind::kLayer) {
      const auto found = requested.find(item.id);
      if (found != requested.end()) key = found->second;
    } else if (item.kind == GroupItemKind::kGroup) {
      auto children = find_group_children(tree, item.id);
      if (!children.ok()) return fail(std::move(children).error());
      // The list is moved out while it is rearranged: a cyclic tree must not
      // see it half done.
      std::vector<GroupItem> inner = std::move(*children.value());
      // The inner list goes back into the tree before the error check, so a failure further down
      // does not leave the group emptied.
      auto inner_key = rearrange(tree, inner, requested, depth + 1);
      *find_group_children(tree, item.id).value() = std::move(inner);
      if (!inner_key.ok()) return inner_key;
      key = inner_key.value();
    }
    keys.push_back(key);
  }
  // Keyed items are sorted among the slots they already occupy. With keys 2, none, 0 the slots are
  // 0 and 2: the third item moves to the front, the first to the end, the middle one stays, and
  // the list's key is 0.
  std::vector<size_t> slots;
  std::vector<std::pair<uint64_t, GroupItem>> keyed;
  for (size_t k = 0; k < items.size(); ++k) {
    if (!keys[k]) continue;
    slots.push_back(k);
    keyed.emplace_back(*keys[k], items[k]);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < slots.size(); ++k) items[slots[k]] = keyed[k].second;
  if (keyed.empty()) return std::optional<uint64_t>();
  return std::optional<uint64_t>(keyed.front().first);
}

}  // namespace

Result<std::vector<uint64_t>, std::string> flatten_tree_layer_ids(const GroupTree& tree) {
  std::vector<uint64_t> ids;
  for (const GroupItem& item : tree.roots) TAVELU_TRY(collect_item_layer_ids(tree, item.id, item.kind, ids, 0));
  return ids;
}

// Only the Group records go; items in the roots or in other groups' children that name a removed
// id are left to the caller.
void remove_groups_by_id(std::vector<Group>& groups, std::span<const uint64_t> group_ids) {
  std::erase_if(groups, [&](const Group& group) {
    return std::find(group_ids.begin(), group_ids.end(), group.id) != group_ids.end();
  });
}

Result<void, std::string> insert_layer_beside(GroupTree& tree, uint64_t existing_layer_id, uint64_t new_layer_id,
                                              InsertSide side) {
  const GroupItem existing{existing_layer_id, GroupItemKind::kLayer};
  std::vector<GroupItem>* list = &tree.roots;
  if (std::find(list->begin(), list->end(), existing) == list->end()) {
    auto parent = find_item_parent(tree, existing_layer_id, GroupItemKind::kLayer);
    if (!parent.ok()) return fail(std::move(parent).error());
    auto children = find_group_children(tree, parent.value());
    if (!children.ok()) return fail(std::move(children).error());
    list = children.value();
  }
  // With kAfter on the last item this is end(), so the insert appends.
  const auto at = std::find(list->begin(), list->end(), existing) + (side == InsertSide::kAfter ? 1 : 0);
  list->insert(at, GroupItem{new_layer_id, GroupItemKind::kLayer});
  return {};
}

Result<GroupTree, std::string> move_rasters_in_tree(const GroupTree& tree, std::span<const uint64_t> layer_ids) {
  RequestedIndex requested;
  // emplace keeps the first index when an id is listed twice.
  for (uint64_t k = 0; k < layer_ids.size(); ++k) requested.emplace(layer_ids[k], k);
  GroupTree moved = clone_group_tree(tree);
  std::vector<GroupItem> roots = std::move(moved.roots);
  auto key = rearrange(moved, roots, requested, 0);
  moved.roots = std::move(roots);
  if (!key.ok()) return fail(std::move(key).error());
  auto order = flatten_tree_layer_ids(moved);
  if (!order.ok()) return fail(std::move(order).error());
  // For roots [G[1, 2], 3] and the request 1, 3, 2 the keys are 0 and 1, the leaves still read 1,
  // 2, 3, and the move fails. Lengths are compared too, so an id missing on either side also
  // fails.
  if (!std::equal(order->begin(), order->end(), layer_ids.begin(), layer_ids.end())) {
    return fail(std::string(kRasterMoveSplitsGroupMessage));
  }
  return moved;
}

}  // namespace tavelu::engine
