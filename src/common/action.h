#pragma once
// One request to run an action: the form every source of requests shares
// (macro steps, panel buttons, the pipe, scripts).

#include <cstdint>
#include <optional>
#include <string>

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
