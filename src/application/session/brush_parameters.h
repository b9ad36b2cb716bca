#pragma once
// Brush arguments laid over the session's brush, and a preset read from an
// object: what the tool and brush operations ask of the brush preset and
// configuration services, here until those land.

#include <cstdint>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::application {

// The members of `arguments` (already checked against the parameter schema)
// over `current`, read back through the brush parameter form; its refusal
// has the code "invalid_parameters".
Result<engine::Parameters> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                           const json::Value& arguments);

// "#" and six upper-case hexadecimal digits of a colour 0x00RRGGBB, as a
// picked colour becomes the brush colour.
std::string brush_color_text(std::uint32_t rgb);

// A complete preset parameter set, or the preset form's refusal.
Result<engine::PresetParameters, std::string> preset_parameters_from_object(const json::Value& object);

}  // namespace tavelu::application
