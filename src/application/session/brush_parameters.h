#pragma once
// The brush parameters of the session, held in their value form: the keys of
// the brush parameter record ("radius", "color", ...) with their values.
//
// Stands in for the brush parameter record and its forms until they land;
// the overlay and the preset reader below stand in for the brush preset and
// configuration services of the same names.

#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct BrushParameters {
  json::Value value = json::Value::object();

  bool operator==(const BrushParameters&) const = default;
};

// Radius 6, opacity 1, hardness 0.85, colour "#333743" on "#FFFFFF",
// stabilizer 0.35, pressure drives size but not opacity, gamma 1, minimum
// radius 0.08; everything else at its default (left out of the value).
BrushParameters default_brush_parameters();

// The parameters' object.
json::Value brush_parameters_to_value(const BrushParameters& parameters);

// The members of `arguments` (already checked against the parameter schema)
// laid over `current`; numbers other than the texture scale are kept as
// 32-bit floats.
Result<BrushParameters> apply_brush_parameter_arguments(const BrushParameters& current,
                                                        const json::Value& arguments);

// A complete preset parameter set: every required non-colour field must be
// present ("missing field `radius`"); the colours are not taken.
Result<BrushParameters, std::string> preset_parameters_from_object(const json::Value& object);

// The "color" text, empty when it is not a string.
std::string brush_color(const BrushParameters& parameters);
void set_brush_color(BrushParameters& parameters, std::string color);

}  // namespace tavelu::application
