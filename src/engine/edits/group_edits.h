#pragma once
// The structural edits of the layer hierarchy a user asks for: a new group
// around sibling entries, a group's properties, moving entries within the
// tree, and dissolving a group into its parent. Each works on a copy of the
// tree and hands the result to apply_group_tree_edit, so it changes the
// document completely (one history step) or not at all.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;

inline constexpr const char* kGroupOwnsMaskMessage =
    "This group has its own mask. Remove that mask before ungrouping.";

// No edit in progress, and the masks are consistent and render; every
// creation, move, ungroup, deletion and duplication runs it first.
Result<void, std::string> check_group_edit_prerequisites(const Document& document);
// The compositor a group needs (creation, deletion, duplication).
Result<void, std::string> check_group_compositor(const Document& document);

// A parent of an entry: the root (0) or a group id.
using TreeParent = uint64_t;

// The members (siblings, any order) move into a new group where the lowest
// of them stood; without members it goes to the end of the parent. Without
// a parent the first member's parent is taken (the root without members).
// Gives the new group's id.
Result<uint64_t, std::string> create_group(Document& document, std::span<const GroupItem> members,
                                           std::optional<std::string> name, std::optional<TreeParent> parent);
std::vector<GroupItem> raster_items_from_layer_ids(std::span<const uint64_t> layer_ids);

// Every property optional; a change of the name alone is a metadata step.
struct GroupProperties {
  std::optional<std::string> name;
  std::optional<bool> visible;
  std::optional<uint8_t> opacity;
  std::optional<uint32_t> blend_mode;
  std::optional<GroupCompositing> compositing;
};
Result<void, std::string> set_group_properties(Document& document, uint64_t group_id,
                                               const GroupProperties& properties);

// The items leave their lists and go, in tree order, to `index` of the
// parent's list as it is without them.
Result<void, std::string> move_tree_items(Document& document, std::span<const GroupItem> items, TreeParent parent,
                                          uint64_t index);

// The group's children take its place in its parent's list.
Result<void, std::string> ungroup_group(Document& document, uint64_t group_id);

// Whether a raster mask belongs to this group.
bool group_owns_mask(const Document& document, uint64_t group_id);

// The group whose children hold the active layer; none at the root or
// without a tree.
std::optional<uint64_t> parent_group_of_active_layer(const Document& document);

// The subtree's group ids breadth first, the group itself first; fails
// "Group does not exist" for a listed group without a record, and "Group
// depth limit reached" on a group met twice.
Result<std::vector<uint64_t>, std::string> collect_subtree_group_ids(const GroupTree& tree, uint64_t group_id);

}  // namespace tavelu::engine
