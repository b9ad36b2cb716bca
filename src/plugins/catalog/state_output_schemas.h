#pragma once
// Output schemas of the built-in state resources that automation clients and
// workflow state nodes read.

#include <span>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::plugins {

// The eight built-in resource ids, in their published order.
std::span<const std::string_view> builtin_state_resources();
bool is_builtin_state_resource(std::string_view resource);
// What the resource holds, as automation clients and node catalogs title it;
// empty for an id that is not built in.
std::string_view builtin_state_resource_title(std::string_view resource);

// Any id without a schema of its own gets {"type": "object"}.
json::Value build_state_output_schemas(std::string_view resource);

}  // namespace tavelu::plugins
