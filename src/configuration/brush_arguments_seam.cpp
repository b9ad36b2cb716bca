/*
 * Applies a set of brush arguments to an existing brush and returns the result, leaving the given
 * brush unchanged. The arguments are checked against the schema first; then the brush is turned
 * into JSON, the arguments replace keys in it, and the whole is read back into parameters. The tip
 * bitmap goes round this path unless it is among the arguments, and the colours are normalised
 * last.
 */
#include "configuration/brush_arguments_seam.h"

#include <cstdio>
#include <cstdlib>

#include "common/arguments.h"
#include "common/schema_validation.h"
#include "engine/forms/brush_parameters.h"

namespace tavelu::configuration {
namespace {

// Unknown keys are refused and no key is required, so an empty object is valid.
// brush_forms_seam.cpp holds the same schema text; a change here has to be made there too for both
// to accept the same arguments.
constexpr std::string_view kSchemaText = R"({"type":"object","additionalProperties":false,"required":[],"properties":{
"symmetry":{"type":"string","enum":["off","vertical","horizontal","both"]},
"symmetry_x":{"type":"number","minimum":0,"maximum":1},
"symmetry_y":{"type":"number","minimum":0,"maximum":1},
"radius":{"type":"number","minimum":0.5,"maximum":200},
"tip_bitmap":{"type":"string","maxLength":5464},
"texture":{"type":"string","enum":["none","paper","canvas","dots"]},
"texture_scale":{"type":"integer","minimum":1,"maximum":8},
"texture_depth":{"type":"number","minimum":0,"maximum":1},
"tip_shape":{"type":"string","enum":["round","square"]},
"tip_roundness":{"type":"number","minimum":0.25,"maximum":1},
"tip_angle":{"type":"number","minimum":-180,"maximum":180},
"opacity":{"type":"number","minimum":0,"maximum":1},
"flow":{"type":"number","minimum":0,"maximum":1},
"opacity_mode":{"type":"string","enum":["dab","stroke"]},
"hardness":{"type":"number","minimum":0,"maximum":1},
"color":{"type":"string"},
"background_color":{"type":"string"},
"stabilizer":{"type":"number","minimum":0,"maximum":1},
"pressure_size":{"type":"boolean"},
"pressure_opacity":{"type":"boolean"},
"pressure_gamma":{"type":"number","minimum":0.25,"maximum":4},
"minimum_radius":{"type":"number","minimum":0,"maximum":1},
"spacing":{"type":"number","minimum":0.01,"maximum":2},
"minimum_opacity":{"type":"number","minimum":0,"maximum":1},
"variation":{"type":"object","additionalProperties":false,"properties":{
  "size":{"type":"number","minimum":0,"maximum":1},
  "opacity":{"type":"number","minimum":0,"maximum":1},
  "angle":{"type":"number","minimum":0,"maximum":180},
  "scatter":{"type":"number","minimum":0,"maximum":2},
  "color":{"type":"number","minimum":0,"maximum":1},
  "seed":{"type":"integer","minimum":0,"maximum":4294967295}}},
"pressure_curve":{"type":"array","maxItems":3,"items":{"type":"integer","minimum":0,"maximum":100}},
"adaptive_stabilizer":{"type":"boolean"}}})";

// "#" and six upper-case hexadecimal digits.
std::string colour_text(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

}  // namespace

const json::Value& brush_parameters_input_schema() {
  // Parsed on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const json::Value schema = [] {
    auto parsed = json::parse(kSchemaText);
    if (!parsed) std::abort();  // a literal of ours
    return std::move(parsed).value();
  }();
  return schema;
}

Result<engine::Parameters, ActionError> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                                        const json::Value& arguments) {
  auto valid = validate_json_value(brush_parameters_input_schema(), arguments, "args");
  if (!valid) return fail(invalid_arguments_error(std::move(valid).error()));

  engine::Parameters working = current;
  // Taken out before the brush becomes JSON and put back after it has been read again.
  const engine::SharedTipBitmap kept_tip = working.tip_bitmap;
  working.tip_bitmap = {};
  // Done before the brush is written below, so that the old curve does not reach the merged
  // object.
  if (arguments.contains("pressure_gamma") && !arguments.contains("pressure_curve")) working.pressure_curve.reset();

  auto merged = engine::write_value(working);
  if (!merged) return fail(invalid_arguments_error(merged.error().message()));
  // A key is replaced as a whole: a variation with size alone takes the place of the old variation
  // object, whose other members are not carried over.
  for (const auto& [key, value] : arguments.items()) (*merged)[key] = value;
  auto read = engine::read_value<engine::Parameters>(merged.value());
  if (!read) return fail(invalid_arguments_error(read.error().message()));
  engine::Parameters result = std::move(read).value();
  if (!arguments.contains("tip_bitmap")) result.tip_bitmap = kept_tip;

  // Runs over the colours of the result, so one that came from current is checked too; "#b8a2e4"
  // becomes "#B8A2E4".
  for (std::string* colour : {&result.color, &result.background_color}) {
    auto rgb = parse_hex_rgb(*colour);
    if (!rgb) return fail(std::move(rgb).error());
    *colour = colour_text(rgb.value());
  }
  return result;
}

}  // namespace tavelu::configuration
