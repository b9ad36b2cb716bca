/*
 * Finds records and item lists in a group tree by linear scans, since items refer to groups and
 * adjustments by id alone. Two recursions do the walking: collect_items gathers ids and fails on a
 * missing record, while record_visibility passes over missing groups and cannot fail. Lookups
 * return pointers into the caller's vectors, which go stale once those vectors grow or are
 * destroyed. The remaining functions build flat trees, copy a document's tree or remove layer
 * items from one.
 */
#include "engine/groups/group_walks.h"

#include <algorithm>
#include <map>

#include "engine/document/document.h"

namespace tavelu::engine {
namespace {

constexpr const char* kGroupMissing = "Group does not exist";
constexpr const char* kAdjustmentMissing = "Adjustment does not exist";
constexpr const char* kItemMissing = "Tree item does not exist";
constexpr const char* kDepthLimit = "Group depth limit reached";

// The first match wins if an id is repeated; null means there is none.
const Group* group_by_id(const std::vector<Group>& groups, uint64_t id) {
  auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id == id; });
  return found == groups.end() ? nullptr : &*found;
}

bool adjustment_exists(const std::vector<Adjustment>& adjustments, uint64_t id) {
  return std::any_of(adjustments.begin(), adjustments.end(),
                     [&](const Adjustment& a) { return a.id == id; });
}

// The shared walk: layer or adjustment items append their id, groups descend.
Result<void, std::string> collect_items(const GroupTree& tree, uint64_t item_id, GroupItemKind kind,
                                        GroupItemKind wanted, std::vector<uint64_t>& out,
                                        uint64_t depth) {
  // Nothing records the items already met, so this limit is what ends the recursion in a cyclic
  // tree. It comes before the kind is looked at, so even a layer at depth 9 fails.
  if (depth >= kMaxGroupWalkDepth) return fail(std::string(kDepthLimit));
  switch (kind) {
    case GroupItemKind::kLayer:
      if (wanted == GroupItemKind::kLayer) out.push_back(item_id);
      return {};
    case GroupItemKind::kAdjustment:
      // The record must exist even when only layers are wanted, so a dangling adjustment makes a
      // layer collection fail as well. Layers are not looked up, because the tree holds no records
      // for them.
      if (!adjustment_exists(tree.adjustments, item_id)) return fail(std::string(kAdjustmentMissing));
      if (wanted == GroupItemKind::kAdjustment) out.push_back(item_id);
      return {};
    case GroupItemKind::kGroup: {
      const Group* group = group_by_id(tree.groups, item_id);
      if (!group) return fail(std::string(kGroupMissing));
      // Children are visited in stored order, so the ids come out bottom first.
      for (const GroupItem& child : group->children) {
        TAVELU_TRY(collect_items(tree, child.id, child.kind, wanted, out, depth + 1));
      }
      return {};
    }
  }
  // Reached only when kind holds a value outside the enumeration; nothing is appended then.
  return {};
}

void record_visibility(const GroupTree& tree, const std::vector<GroupItem>& items, bool visible,
                       std::map<uint64_t, bool>& seen, uint64_t depth) {
  // Stored trees nest at most 8 deep; the bound only guards against cycles.
  if (depth >= kMaxGroupWalkDepth) return;
  for (const GroupItem& item : items) {
    if (item.kind == GroupItemKind::kLayer) {
      // The layer's own visible flag plays no part here. A layer placed twice keeps the value of
      // the later visit.
      seen[item.id] = visible;
    } else if (item.kind == GroupItemKind::kGroup) {
      if (const Group* group = group_by_id(tree.groups, item.id)) {
        // Hidden groups are still entered, so that their layers are recorded as false. A visible
        // group inside a hidden one passes false on too.
        record_visibility(tree, group->children, visible && group->visible, seen, depth + 1);
      }
    }
  }
}

}  // namespace

Result<const Group*, std::string> find_group(const std::vector<Group>& groups, uint64_t group_id) {
  if (const Group* group = group_by_id(groups, group_id)) return group;
  return fail(std::string(kGroupMissing));
}

Result<const Adjustment*, std::string> lookup_adjustment(const std::vector<Adjustment>& adjustments,
                                                         uint64_t adjustment_id) {
  for (const Adjustment& adjustment : adjustments) {
    if (adjustment.id == adjustment_id) return &adjustment;
  }
  return fail(std::string(kAdjustmentMissing));
}

Result<const std::vector<GroupItem>*, std::string> group_child_items(
    const GroupTree& tree, std::optional<uint64_t> group_id) {
  // No group id means the root list, so this case cannot fail.
  if (!group_id) return &tree.roots;
  if (const Group* group = group_by_id(tree.groups, *group_id)) return &group->children;
  return fail(std::string(kGroupMissing));
}

Result<std::vector<GroupItem>*, std::string> find_group_children(GroupTree& tree,
                                                                 std::optional<uint64_t> group_id) {
  if (!group_id) return &tree.roots;
  // Written as its own loop because group_by_id yields only const groups. The pointer leads into
  // tree.groups, so adding or removing groups can invalidate it.
  for (Group& group : tree.groups) {
    if (group.id == *group_id) return &group.children;
  }
  return fail(std::string(kGroupMissing));
}

Result<std::optional<uint64_t>, std::string> find_item_parent(const GroupTree& tree, uint64_t item_id,
                                                              GroupItemKind kind) {
  const GroupItem wanted{item_id, kind};
  if (std::find(tree.roots.begin(), tree.roots.end(), wanted) != tree.roots.end()) {
    // This is a success holding an empty optional. Callers must test for failure first and only
    // then whether a parent is present.
    return std::optional<uint64_t>();
  }
  for (const Group& group : tree.groups) {
    if (std::find(group.children.begin(), group.children.end(), wanted) != group.children.end()) {
      return std::optional<uint64_t>(group.id);
    }
  }
  return fail(std::string(kItemMissing));
}

Result<std::vector<uint64_t>, std::string> tree_item_layer_ids(const GroupTree& tree, uint64_t item_id,
                                                               GroupItemKind kind) {
  std::vector<uint64_t> ids;
  // The starting item counts as depth 0, which leaves room for eight levels beneath it.
  TAVELU_TRY(collect_item_layer_ids(tree, item_id, kind, ids, 0));
  return ids;
}

Result<void, std::string> collect_item_layer_ids(const GroupTree& tree, uint64_t item_id,
                                                 GroupItemKind kind, std::vector<uint64_t>& out,
                                                 uint64_t depth) {
  return collect_items(tree, item_id, kind, GroupItemKind::kLayer, out, depth);
}

Result<void, std::string> collect_item_adjustment_ids(const GroupTree& tree, uint64_t item_id,
                                                      GroupItemKind kind, std::vector<uint64_t>& out,
                                                      uint64_t depth) {
  return collect_items(tree, item_id, kind, GroupItemKind::kAdjustment, out, depth);
}

std::vector<uint64_t> collect_group_ids(const std::vector<Group>& groups) {
  std::vector<uint64_t> ids;
  for (const Group& group : groups) ids.push_back(group.id);
  return ids;
}

std::vector<uint64_t> collect_adjustment_ids(const std::optional<GroupTree>& tree) {
  std::vector<uint64_t> ids;
  if (tree) {
    for (const Adjustment& adjustment : tree->adjustments) ids.push_back(adjustment.id);
  }
  return ids;
}

// Direct children only; groups nested deeper are not followed.
void collect_child_group_ids(std::span<const GroupItem> items, std::vector<uint64_t>& out) {
  for (const GroupItem& item : items) {
    if (item.kind == GroupItemKind::kGroup) out.push_back(item.id);
  }
}

EffectiveVisibility compute_effective_visibility(const GroupTree& tree,
                                                 std::span<const uint64_t> layer_ids) {
  EffectiveVisibility visibility;
  // Slots beyond the listed layers keep the value 1.
  visibility.fill(1);
  std::map<uint64_t, bool> seen;
  record_visibility(tree, tree.roots, true, seen, 0);
  // Only the first 16 layers have a slot; further ones are ignored.
  for (size_t i = 0; i < layer_ids.size() && i < visibility.size(); ++i) {
    auto found = seen.find(layer_ids[i]);
    // A listed layer that the walk did not reach, for example one under a missing group, counts as
    // hidden.
    visibility[i] = found != seen.end() && found->second ? 1 : 0;
  }
  return visibility;
}

std::vector<uint64_t> collect_hidden_layer_ids(std::span<const uint64_t> layer_indices,
                                               const Document& document) {
  std::vector<uint64_t> ids;
  // The values are positions in the document's records, not ids, and each must be below the record
  // count because the access is unchecked.
  for (uint64_t index : layer_indices) {
    if (!layer_effectively_visible(document, index)) {
      ids.push_back(document.layers.records[index].id);
    }
  }
  return ids;
}

GroupTree flat_group_tree(const std::vector<LayerRecord>& records, uint64_t next_adjustment_id) {
  GroupTree tree;
  // Keeping record order lets the leaves match the storage order that validate_group_tree demands.
  for (const LayerRecord& record : records) tree.roots.push_back({record.id, GroupItemKind::kLayer});
  // Only version 3 may carry an adjustment allocator, so the version is raised together with it.
  if (next_adjustment_id != 0) {
    tree.version = 3;
    tree.next_adjustment_id = next_adjustment_id;
  }
  return tree;
}

GroupTree effective_group_tree(const Document& document) {
  // Callers get their own copy, so changing it leaves the document untouched.
  if (document.layers.groups) return clone_group_tree(*document.layers.groups);
  return flat_group_tree(document.layers.records, document.layers.next_adjustment_id);
}

void remove_layer_group_item(GroupTree& tree, uint64_t layer_id) {
  const GroupItem layer{layer_id, GroupItemKind::kLayer};
  // Items are matched by kind as well as id, so a group or adjustment with the same number stays.
  std::erase(tree.roots, layer);
  for (Group& group : tree.groups) std::erase(group.children, layer);
}

}  // namespace tavelu::engine
