#pragma once
// A state resource a plugin declares: a named value that is the result of one
// of the catalog's read-only actions.

#include <string>

#include "common/json/json.h"

namespace tavelu::plugins {

struct StateDefinition {
  std::string id;
  std::string title;
  // The action whose result is the state's value.
  std::string action;
  json::Value args = json::Value::object();
  // Required in a manifest; null is a value like any other.
  json::Value output_schema;

  bool operator==(const StateDefinition&) const = default;
};

}  // namespace tavelu::plugins
