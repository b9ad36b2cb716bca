#pragma once
// The argument schema of every built-in operation, as the catalog publishes it
// with each action and as macro steps are checked against. Built anew on every
// call (callers add and remove members); the result depends on the code alone.

#include <cstdint>

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

json::Value builtin_input_schema(Operation operation);
// Codes 195 to 255 name no operation and get the empty schema, which admits
// only {}.
json::Value builtin_input_schema(std::uint8_t code);

}  // namespace tavelu::plugins
