#pragma once
// The brush overlay and colour text the tool and brush operations use, and a
// preset read from an object.

#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"
#include "plugins/catalog/brush_parameter_arguments.h"

namespace tavelu::application {

using plugins::apply_brush_parameter_arguments;
using plugins::brush_color_text;

// A complete preset parameter set, or the preset form's refusal.
Result<engine::PresetParameters, std::string> preset_parameters_from_object(const json::Value& object);

}  // namespace tavelu::application
