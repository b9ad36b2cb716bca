#pragma once
// Edits of a group tree value that every structural edit shares: the stack
// order a tree gives, removing groups, placing a new layer item, and
// rearranging a tree so its leaves follow a requested order. None of them
// touches a document.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

inline constexpr const char* kRasterMoveSplitsGroupMessage =
    "Raster move would split a group subtree; move or reparent a tree item instead";

// The raster layer ids under the roots, depth first: the stack order.
Result<std::vector<uint64_t>, std::string> flatten_tree_layer_ids(const GroupTree& tree);

// Drops every group whose id is listed; the others keep their order.
void remove_groups_by_id(std::vector<Group>& groups, std::span<const uint64_t> group_ids);

enum class InsertSide : uint8_t { kBefore = 0, kAfter = 1 };

// Inserts {new id, layer} beside the layer item {existing id} in the list
// that holds it.
Result<void, std::string> insert_layer_beside(GroupTree& tree, uint64_t existing_layer_id, uint64_t new_layer_id,
                                              InsertSide side);

// A copy of the tree whose child lists are reordered so that its leaves
// read `layer_ids` in stack order; items without rasters keep their slots.
// Fails when that would take a layer out of its group.
Result<GroupTree, std::string> move_rasters_in_tree(const GroupTree& tree, std::span<const uint64_t> layer_ids);

}  // namespace tavelu::engine
