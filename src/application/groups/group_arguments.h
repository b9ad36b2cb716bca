#pragma once
// The arguments the group operations share and the check every group
// request passes before anything else (planning runs it too): group
// selectors, entry lists, names, and a group's compositing mode.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::application {

// A whole number 0..4294967295 in any of the three number forms (3.0 reads
// as 3); else "group_edit" / "Group selectors must be bounded integers".
Result<std::uint64_t> read_group_selector(const json::Value& value);
// An array of {"kind", "id"} entries with positive ids, in the given order.
Result<std::vector<engine::GroupItem>> read_group_entries(const json::Value& value);
// "isolated" or "pass_through"; another value fails with the reader's message.
Result<engine::GroupCompositing> read_group_compositing(const json::Value& value);

// The query's fields for group_query; for the others a string name must
// keep the name rule, and "members" and "items" must read as entry lists
// without a repeated entry. Changes nothing.
Status check_group_arguments(Operation operation, const json::Value& args);

// An engine message of a group edit.
ActionError group_edit_error(std::string message);

}  // namespace tavelu::application
