#pragma once
// FIXME: the overlay of brush arguments onto a brush stands in for the brush
// preset operations until they are built. The settings checks call only these.

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::configuration {

// The catalog's schema of the brush-parameter operation.
const json::Value& brush_parameters_input_schema();

// Lays `arguments` over a copy of `current`: checked against the schema at
// "args", a gamma alone drops the pressure curve, the tip passes through
// unless given, both colours must be "#RRGGBB" and come back in upper case.
Result<engine::Parameters, ActionError> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                                        const json::Value& arguments);

}  // namespace tavelu::configuration
