#pragma once
// The one overlay of brush arguments onto a brush: the brush-setting
// operation, tool selection, the session's starting tool, the registry's tool
// check, the painting defaults and the preset checks all change a brush
// through it.

#include <cstdint>
#include <string>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::plugins {

// The catalog's schema of the brush-parameter operation.
const json::Value& brush_parameters_input_schema();

// Lays `arguments` over a copy of `current`: checked against the schema at
// "args", a gamma alone drops the pressure curve, the tip passes through
// unless given, both colours must be "#RRGGBB" and come back in upper case.
// `current` is never changed.
Result<engine::Parameters, ActionError> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                                        const json::Value& arguments);

// "#" and six upper-case hexadecimal digits of a colour 0x00RRGGBB.
std::string brush_color_text(std::uint32_t rgb);

// A preset's compact text read back as a value tree.
Result<json::Value, std::string> preset_parameters_to_value(const engine::PresetParameters& parameters);

// That value, once laid over the default brush without a fault; the fault as
// "code: message". Every stored preset passes this, so it can be read back.
Result<json::Value, std::string> checked_preset_parameters_value(const engine::PresetParameters& parameters);

// The preset as a whole brush: laid over the default brush, then given the
// current brush's two colours (a preset never changes colours).
Result<engine::Parameters, std::string> preset_brush_parameters(const engine::PresetParameters& parameters,
                                                                const engine::Parameters& current);

}  // namespace tavelu::plugins
