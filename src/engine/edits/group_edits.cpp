/*
 * Reshapes the layer hierarchy by changing a local GroupTree taken from effective_group_tree and
 * handing it to apply_group_tree_edit as the last step, so a refusal on the way leaves the
 * document as it was. Parents, siblings and cycles are checked on the tree before entries are
 * taken out, since a removed entry can no longer be located. A rename alone takes a shorter path
 * through push_metadata_history. Child lists hold GroupItem entries while the Group records sit in
 * one flat list, so creating or dissolving a group has to change both.
 */
#include "engine/edits/group_edits.h"

#include <algorithm>
#include <utility>

#include "engine/composition/capabilities.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/groups/group_validation.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

constexpr const char* kGroupMissing = "Group does not exist";
constexpr const char* kItemMissing = "Tree item does not exist";
constexpr const char* kDepthLimit = "Group depth limit reached";
// The largest unsigned 32-bit value, kept in 64 bits so that new_id + 1 cannot wrap. create_group
// still accepts this id itself and refuses from 4294967296 on.
constexpr uint64_t kMaxGroupId = 4294967295;

auto refuse(const char* message) { return fail(std::string(message)); }

// TreeParent writes the root as 0, while the tree helpers expect an empty optional; every parent
// given by a caller is converted here before it reaches them.
std::optional<uint64_t> group_of(TreeParent parent) {
  return parent == 0 ? std::nullopt : std::optional<uint64_t>(parent);
}

bool contains(std::span<const GroupItem> items, const GroupItem& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Whether `wanted` is `start` or a group above it. A walk that loses its way
// fails "Tree item does not exist"; one longer than the tree has groups
// (a cycle) fails at the depth limit.
Result<bool, std::string> ancestry_holds(const GroupTree& tree, std::optional<uint64_t> start, uint64_t wanted) {
  // An empty start means the root and gives false at once, because no group lies above it.
  std::optional<uint64_t> current = start;
  for (size_t steps = 0; current; ++steps) {
    // With 3 groups a sound chain visits at most 3 ids, at steps 0 to 2; a cycle that misses
    // `wanted` is stopped at step 4 instead of looping forever.
    if (steps > tree.groups.size()) return refuse(kDepthLimit);
    if (*current == wanted) return true;
    auto parent = find_item_parent(tree, *current, GroupItemKind::kGroup);
    if (!parent.ok()) return refuse(kItemMissing);
    current = parent.value();
  }
  return false;
}

// Appends the listed items in the order a depth-first walk meets them.
Result<void, std::string> collect_in_tree_order(const GroupTree& tree, const std::vector<GroupItem>& items,
                                                std::span<const GroupItem> wanted, std::vector<GroupItem>& out,
                                                uint64_t depth) {
  // Bounds the recursion, so a group that contains itself ends in a refusal rather than a stack
  // overflow.
  if (depth >= kMaxGroupWalkDepth) return refuse(kDepthLimit);
  for (const GroupItem& item : items) {
    // A listed group is still descended into. move_tree_items has by then refused lists that hold
    // both a group and something under it, so nothing is collected along with its own ancestor.
    if (contains(wanted, item)) out.push_back(item);
    if (item.kind != GroupItemKind::kGroup) continue;
    auto group = find_group(tree.groups, item.id);
    if (!group.ok()) return fail(std::move(group).error());
    TAVELU_TRY(collect_in_tree_order(tree, group.value()->children, wanted, out, depth + 1));
  }
  return {};
}

// Checks item `k` against the destination and against the whole list; the caller runs it for every
// `k` before it changes the tree. Only earlier entries are compared for duplicates, so the second
// occurrence is the one refused.
Result<void, std::string> check_move_item(const GroupTree& tree, std::span<const GroupItem> items, size_t k,
                                          TreeParent parent) {
  const GroupItem& item = items[k];
  auto located = find_item_parent(tree, item.id, item.kind);
  if (!located.ok()) return fail(std::move(located).error());
  if (contains(items.subspan(0, k), item)) return refuse("Duplicate move item");
  // A layer has no children, so the containment checks below concern groups alone.
  if (item.kind != GroupItemKind::kGroup) return {};
  // The walk starts at the destination itself: moving group 5 into group 5, or into a group 7
  // somewhere below it, meets id 5 either way.
  auto inside = ancestry_holds(tree, group_of(parent), item.id);
  if (!inside.ok()) return fail(std::move(inside).error());
  if (inside.value()) return refuse("A group cannot contain itself");
  for (size_t other = 0; other < items.size(); ++other) {
    if (other == k) continue;
    // The walk starts at the other item's parent, so it asks whether that item lies strictly below
    // this group. Moving both would take the inner one out of the group it should travel with.
    auto other_parent = find_item_parent(tree, items[other].id, items[other].kind);
    if (!other_parent.ok()) return refuse(kItemMissing);
    auto below = ancestry_holds(tree, other_parent.value(), item.id);
    if (!below.ok()) return fail(std::move(below).error());
    if (below.value()) return refuse("Do not move an ancestor and its descendant together");
  }
  return {};
}

// Takes out list entries only. The Group records stay in tree.groups, so a moved group keeps its
// children and can be entered again elsewhere.
void remove_items(GroupTree& tree, std::span<const GroupItem> items) {
  const auto listed = [&](const GroupItem& item) { return contains(items, item); };
  std::erase_if(tree.roots, listed);
  for (Group& group : tree.groups) std::erase_if(group.children, listed);
}

}  // namespace

Result<void, std::string> check_group_edit_prerequisites(const Document& document) {
  if (document.history.pending) return refuse("Finish the current contact before editing groups");
  TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
  TAVELU_TRY(check_mask_planes_match_metadata(document));
  return check_render_prerequisites(document);
}

Result<void, std::string> check_group_compositor(const Document& document) {
  return check_group_compositing_supported(document.compositing.backend.get());
}

// Leaving out `parent` and passing 0 differ: without it the first member's parent is used, while 0
// demands the root. The members must already be in the chosen list, so an explicit parent never
// pulls them in from elsewhere.
Result<uint64_t, std::string> create_group(Document& document, std::span<const GroupItem> members,
                                           std::optional<std::string> name, std::optional<TreeParent> parent) {
  TAVELU_TRY(check_group_edit_prerequisites(document));
  TAVELU_TRY(check_group_compositor(document));
  if (!document.compositing.graph.linked) return refuse("Groups require linked layer-filter composition");
  GroupTree tree = effective_group_tree(document);
  const uint64_t new_id = document.layers.next_group_id;
  if (tree.groups.size() >= kMaxGroups || new_id > kMaxGroupId) return refuse("Group count or identity limit reached");
  // Stays empty when there are no members, which puts the new group at the root unless a parent
  // was given.
  std::optional<uint64_t> implied;
  if (!members.empty()) {
    auto located = find_item_parent(tree, members.front().id, members.front().kind);
    if (!located.ok()) return fail(std::move(located).error());
    implied = located.value();
  }
  const std::optional<uint64_t> target = parent ? group_of(*parent) : implied;
  auto siblings = find_group_children(tree, target);
  if (!siblings.ok()) return fail(std::move(siblings).error());
  // Refers to a child list inside `tree`, possibly one held by an element of tree.groups; it must
  // not be used after tree.groups grows.
  std::vector<GroupItem>& list = *siblings.value();
  for (size_t k = 0; k < members.size(); ++k) {
    if (contains(members.subspan(0, k), members[k]) || !contains(list, members[k])) {
      return refuse("Group members must be unique siblings");
    }
  }
  Group group;
  group.id = new_id;
  group.name = name ? std::move(*name) : "Group " + std::to_string(new_id);
  // The end of the list holds for an empty group; otherwise the first member met sets the
  // position. For the list A, B, C, D and members D, B the position is 1 and the children become
  // B, D, in list order rather than the caller's.
  size_t position = list.size();
  for (size_t k = 0; k < list.size(); ++k) {
    if (!contains(members, list[k])) continue;
    if (group.children.empty()) position = k;
    group.children.push_back(list[k]);
  }
  std::erase_if(list, [&](const GroupItem& item) { return contains(members, item); });
  // No member stood before `position`, so the erase above does not shift it: A, C with the group
  // put in at 1 gives A, group, C.
  list.insert(list.begin() + static_cast<ptrdiff_t>(position), GroupItem{new_id, GroupItemKind::kGroup});
  // Comes after the last use of `list`, because growing tree.groups may move the records and leave
  // that reference dangling.
  tree.groups.push_back(std::move(group));
  TAVELU_TRY(apply_group_tree_edit(document, std::move(tree), new_id + 1));
  return new_id;
}

std::vector<GroupItem> raster_items_from_layer_ids(std::span<const uint64_t> layer_ids) {
  std::vector<GroupItem> items;
  items.reserve(layer_ids.size());
  for (uint64_t id : layer_ids) items.push_back({id, GroupItemKind::kLayer});
  return items;
}

Result<void, std::string> set_group_properties(Document& document, uint64_t group_id,
                                               const GroupProperties& properties) {
  GroupTree tree = effective_group_tree(document);
  auto found = std::find_if(tree.groups.begin(), tree.groups.end(), [&](const Group& g) { return g.id == group_id; });
  if (found == tree.groups.end()) return refuse(kGroupMissing);
  Group& group = *found;
  // A property given with its present value counts as unchanged, so a rename that restates the
  // same opacity still takes the metadata path.
  const bool others_unchanged = (!properties.visible || *properties.visible == group.visible) &&
                                (!properties.opacity || *properties.opacity == group.opacity) &&
                                (!properties.blend_mode || *properties.blend_mode == group.blend_mode) &&
                                (!properties.compositing || *properties.compositing == group.compositing);
  if (properties.name && others_unchanged) {
    // Renaming to the same name succeeds without adding a history step.
    if (*properties.name == group.name) return {};
    group.name = *properties.name;
    // The renamed local tree serves only this validation and is then dropped; the GroupNameEdit
    // carries the id and the name.
    TAVELU_TRY(validate_group_tree(tree, layer_ids_of(document.layers.records), document.layers.next_group_id));
    TAVELU_TRY(check_render_prerequisites(document));
    MetadataEdit edit = GroupNameEdit{group_id, *properties.name};
    push_metadata_history(document, edit);
    return {};
  }
  if (properties.name) group.name = *properties.name;
  if (properties.visible) group.visible = *properties.visible;
  if (properties.opacity) group.opacity = *properties.opacity;
  if (properties.blend_mode) group.blend_mode = *properties.blend_mode;
  if (properties.compositing) {
    group.compositing = *properties.compositing;
    // Pass-through raises a tree of version 0 or 1 to 2. Higher versions are kept, and switching
    // back to another compositing does not lower the number.
    if (group.compositing == GroupCompositing::kPassThrough && tree.version < 2) tree.version = 2;
  }
  return apply_group_tree_edit(document, std::move(tree), document.layers.next_group_id);
}

Result<void, std::string> move_tree_items(Document& document, std::span<const GroupItem> items, TreeParent parent,
                                          uint64_t index) {
  TAVELU_TRY(check_group_edit_prerequisites(document));
  if (items.empty()) return refuse("Move at least one tree item");
  GroupTree tree = effective_group_tree(document);
  if (parent != 0) TAVELU_TRY(find_group(tree.groups, parent));
  // All items are checked before the first is removed, because the checks look up each item's
  // parent and would fail once its entry is gone.
  for (size_t k = 0; k < items.size(); ++k) TAVELU_TRY(check_move_item(tree, items, k, parent));
  std::vector<GroupItem> moved;
  // The order has to be read while the items are still in the tree; it replaces the order in which
  // the caller listed them.
  TAVELU_TRY(collect_in_tree_order(tree, tree.roots, items, moved, 0));
  remove_items(tree, items);
  // The result is taken unchecked: the parent was found above, and remove_items leaves every group
  // record in place.
  std::vector<GroupItem>& destination = *find_group_children(tree, group_of(parent)).value();
  // The index counts the list after removal. Moving A in A, B, C to index 2 gives B, C, A, while
  // index 3 is refused because only two children remain.
  if (index > destination.size()) return refuse("Group destination exceeds the remaining children");
  destination.insert(destination.begin() + static_cast<ptrdiff_t>(index), moved.begin(), moved.end());
  return apply_group_tree_edit(document, std::move(tree), document.layers.next_group_id);
}

bool group_owns_mask(const Document& document, uint64_t group_id) {
  // Layer and group ids come from separate counters and may share a number, so the owner is
  // compared by kind as well as id.
  const MaskOwner owner{MaskOwnerKind::kGroup, group_id};
  const auto& items = document.masks.state.items;
  return std::any_of(items.begin(), items.end(), [&](const MaskMetadata& mask) { return mask.owner == owner; });
}

Result<void, std::string> ungroup_group(Document& document, uint64_t group_id) {
  TAVELU_TRY(check_group_edit_prerequisites(document));
  // Dissolving the group would leave its mask with an owner that no longer exists.
  if (group_owns_mask(document, group_id)) return refuse(kGroupOwnsMaskMessage);
  GroupTree tree = effective_group_tree(document);
  auto parent = find_item_parent(tree, group_id, GroupItemKind::kGroup);
  if (!parent.ok()) return fail(std::move(parent).error());
  auto group = find_group(tree.groups, group_id);
  if (!group.ok()) return fail(std::move(group).error());
  const std::vector<GroupItem> children = group.value()->children;
  auto siblings = find_group_children(tree, parent.value());
  if (!siblings.ok()) return fail(std::move(siblings).error());
  std::vector<GroupItem>& list = *siblings.value();
  const auto at = std::find(list.begin(), list.end(), GroupItem{group_id, GroupItemKind::kGroup});
  // The erase gives the place just after the removed entry, which is where the children go: A, G,
  // B with X, Y in G becomes A, X, Y, B. An empty group simply disappears.
  list.insert(list.erase(at), children.begin(), children.end());
  const uint64_t removed[] = {group_id};
  // The list entry is gone, but the record is still in tree.groups and would otherwise remain as a
  // group that nothing contains.
  remove_groups_by_id(tree.groups, removed);
  return apply_group_tree_edit(document, std::move(tree), document.layers.next_group_id);
}

std::optional<uint64_t> parent_group_of_active_layer(const Document& document) {
  // Without records the active index has nothing to point at, so this test must precede the
  // lookup.
  if (!document.layers.groups || document.layers.records.empty()) return std::nullopt;
  const uint64_t active_id = document.layers.records[document.layers.active].id;
  auto parent = find_item_parent(*document.layers.groups, active_id, GroupItemKind::kLayer);
  // A layer at the root and a layer the tree does not hold both give an empty result; callers
  // cannot tell them apart.
  return parent.ok() ? parent.value() : std::nullopt;
}

Result<std::vector<uint64_t>, std::string> collect_subtree_group_ids(const GroupTree& tree, uint64_t group_id) {
  // The result doubles as the work queue: children are appended behind `k`, so the vector is read
  // by index, as its iterators may be invalidated when it grows.
  std::vector<uint64_t> ids{group_id};
  for (size_t k = 0; k < ids.size(); ++k) {
    auto group = find_group(tree.groups, ids[k]);
    if (!group.ok()) return fail(std::move(group).error());
    const size_t before = ids.size();
    collect_child_group_ids(group.value()->children, ids);
    // Each new id is compared with all ids before it, including those from the same batch. If
    // group 1 holds 2 and 2 holds 1, the list grows to 1, 2, 1 and the third entry is refused;
    // without this the outer loop would not end.
    for (size_t added = before; added < ids.size(); ++added) {
      if (std::find(ids.begin(), ids.begin() + static_cast<ptrdiff_t>(added), ids[added]) !=
          ids.begin() + static_cast<ptrdiff_t>(added)) {
        return refuse(kDepthLimit);
      }
    }
  }
  return ids;
}

}  // namespace tavelu::engine
