#include "plugins/catalog/brush_parameter_arguments.h"

#include <cstdio>
#include <utility>

#include "common/arguments.h"
#include "common/operation.h"
#include "common/schema_validation.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

const json::Value& brush_parameters_input_schema() {
  static const json::Value schema = builtin_input_schema(Operation::parameters);
  return schema;
}

Result<engine::Parameters, ActionError> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                                        const json::Value& arguments) {
  auto valid = validate_json_value(brush_parameters_input_schema(), arguments, "args");
  if (!valid) return fail(invalid_arguments_error(std::move(valid).error()));

  engine::Parameters working = current;
  const engine::SharedTipBitmap kept_tip = working.tip_bitmap;
  working.tip_bitmap = {};
  if (arguments.contains("pressure_gamma") && !arguments.contains("pressure_curve")) working.pressure_curve.reset();

  auto merged = engine::write_value(working);
  if (!merged) return fail(invalid_arguments_error(merged.error().message()));
  for (const auto& [key, value] : arguments.items()) (*merged)[key] = value;
  auto read = engine::read_value<engine::Parameters>(merged.value());
  if (!read) return fail(invalid_arguments_error(read.error().message()));
  engine::Parameters result = std::move(read).value();
  if (!arguments.contains("tip_bitmap")) result.tip_bitmap = kept_tip;

  for (std::string* colour : {&result.color, &result.background_color}) {
    auto rgb = parse_hex_rgb(*colour);
    if (!rgb) return fail(std::move(rgb).error());
    *colour = brush_color_text(rgb.value());
  }
  return result;
}

std::string brush_color_text(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

}  // namespace tavelu::plugins
