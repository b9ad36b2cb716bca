#pragma once
// One request to run an action: the form every source of requests shares
// (macro steps, panel buttons, the pipe, scripts).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/json/record.h"

namespace tavelu {

struct Action {
  std::string action;
  // An absent value is the empty object; an explicit null stays null.
  json::Value args = json::Value::object();
  std::optional<std::uint64_t> expected_revision;

  bool operator==(const Action&) const = default;
};

// Its fields for the record readers, in the order of the array form.
inline constexpr std::array<std::string_view, 3> action_fields = {"action", "args", "expected_revision"};
inline constexpr std::array<json::FieldRule, 3> action_field_rules = {
    json::FieldRule::required, json::FieldRule::defaulted, json::FieldRule::defaulted};
inline constexpr json::RecordShape action_shape{"Action", action_fields, action_field_rules,
                                                json::UnknownKeys::refuse};

}  // namespace tavelu
