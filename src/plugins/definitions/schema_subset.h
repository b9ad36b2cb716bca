#pragma once
// Whether a schema keeps to the keywords the argument validator understands.
// Plugin input, output and parameter schemas are checked when registered, so a
// schema the validator would silently misread never reaches it.

#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::plugins {

// Nothing, or the first failure: entries are visited in ascending key order,
// depth-first into "properties" and "items" as their keys come up.
Result<void, std::string> validate_schema_subset(const json::Value& schema);

}  // namespace tavelu::plugins
