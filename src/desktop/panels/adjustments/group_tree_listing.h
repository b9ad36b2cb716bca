#pragma once
// Reading the group tree listing ("roots", "groups", "rows") the way the
// adjustment pieces need it: ids are non-negative integers, anything of
// another form counts as absent.

#include <cstdint>
#include <optional>

#include "common/json/json.h"

namespace tavelu::desktop::adjustments {

const json::Value* listing_member(const json::Value& object, const char* key);
std::optional<std::uint64_t> listing_id(const json::Value& object, const char* key);
// An item {"kind", "id"} of that kind and id.
bool names_item(const json::Value& item, const char* kind, std::uint64_t id);
// The "children" array of the group with `group_id`, or null.
const json::Value* group_children(const json::Value& tree, std::uint64_t group_id);
// The first row of that kind and id.
const json::Value* find_row(const json::Value& tree, const char* kind, std::uint64_t id);

}  // namespace tavelu::desktop::adjustments
