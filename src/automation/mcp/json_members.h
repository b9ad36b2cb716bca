#pragma once
// Looking into messages and action values whose shape is not checked: a
// member is there or not, whatever the value around it is.

#include <string>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::automation::mcp_detail {

// The member, or nothing when `value` is no object or lacks it.
inline const json::Value* member(const json::Value& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

// The member's text, or nothing when it is absent or no string.
inline const std::string* text_member(const json::Value& value, std::string_view key) {
  const json::Value* found = member(value, key);
  return found != nullptr && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

}  // namespace tavelu::automation::mcp_detail
