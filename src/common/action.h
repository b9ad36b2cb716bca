#pragma once
// One request to run an action: the form every source of requests shares
// (macro steps, panel buttons, the pipe, scripts).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/form.h"
#include "common/json/json.h"

namespace tavelu {

struct Action {
  std::string action;
  // An absent value is the empty object; an explicit null stays null.
  json::Value args = json::Value::object();
  std::optional<std::uint64_t> expected_revision;

  bool operator==(const Action&) const = default;
};

}  // namespace tavelu

namespace tavelu::json {

// Fields in the order of the array form; unknown keys are refused.
template <>
struct Form<Action> {
  static constexpr std::string_view name = "Action";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields =
      std::tuple{field("action", &Action::action, codec::string),
                 field("args", &Action::args, codec::raw, FieldRule::defaulted),
                 field("expected_revision", &Action::expected_revision, codec::optional(codec::u64),
                       FieldRule::defaulted)};
};

}  // namespace tavelu::json
