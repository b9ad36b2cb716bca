#pragma once
// What a stored group tree and its adjustment layers must satisfy. Each check
// answers nothing or the first message that applies and changes nothing.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

inline constexpr uint64_t kMaxGroupNestingDepth = 7;  // a group item deeper fails

// Version and allocators, adjustments, groups, membership, then the leaves
// against the layer ids in storage order.
Result<void, std::string> validate_group_tree(const GroupTree& tree, std::span<const uint64_t> layer_ids,
                                              uint64_t next_group_id);

// Visits `items` at `depth`: every (kind, id) once, groups at most 7 deep.
// Fills `seen` and appends layer ids to `leaves`.
using SeenItems = std::set<std::pair<GroupItemKind, uint64_t>>;
Result<void, std::string> validate_group_membership(const GroupTree& tree, const std::vector<GroupItem>& items,
                                                    SeenItems& seen, std::vector<uint64_t>& leaves, uint64_t depth);

// Identity 1..4294967295, then the body's fields.
Result<void, std::string> validate_adjustment(const Adjustment& adjustment);
// Targets, one effect family, its parameters with neutral filter fields, then
// name, node type and filter amount. Also run on the bodies edits carry.
Result<void, std::string> check_adjustment_fields(const AdjustmentBody& body);

}  // namespace tavelu::engine
