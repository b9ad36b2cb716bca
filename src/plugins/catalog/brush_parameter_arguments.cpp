/*
 * Changes a brush by laying JSON arguments over it, and turns stored presets into values and
 * brushes by the same path. The overlay validates the arguments, writes the current brush as a
 * value tree, replaces the given keys, reads the tree back and normalises the colours. Preset
 * checks run that overlay on the default brush, so a preset meets the same rules as direct
 * arguments. Failures come back as results, and the caller's brush stays untouched.
 */
#include "plugins/catalog/brush_parameter_arguments.h"

#include <cstdio>
#include <utility>

#include "common/arguments.h"
#include "common/operation.h"
#include "common/schema_validation.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

// Built on the first call and then shared by reference for the life of the program, so each
// overlay validates against the same tree.
const json::Value& brush_parameters_input_schema() {
  static const json::Value schema = builtin_input_schema(Operation::parameters);
  return schema;
}

Result<engine::Parameters, ActionError> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                                        const json::Value& arguments) {
  // Runs before any step that looks keys up in `arguments`.
  auto valid = validate_json_value(brush_parameters_input_schema(), arguments, "args");
  if (!valid) return fail(invalid_arguments_error(std::move(valid).error()));

  engine::Parameters working = current;
  const engine::SharedTipBitmap kept_tip = working.tip_bitmap;
  // The tip is taken out before the brush is written as a value and put back below, so an
  // unchanged bitmap skips the round trip through text.
  working.tip_bitmap = {};
  // With both keys given, the new curve overwrites the old one in the merge below, so no reset is
  // needed.
  if (arguments.contains("pressure_gamma") && !arguments.contains("pressure_curve")) working.pressure_curve.reset();

  auto merged = engine::write_value(working);
  if (!merged) return fail(invalid_arguments_error(merged.error().message()));
  // Replaces whole top-level keys. {"variation": {"size": 0.5}} drops the old group, so its other
  // amounts do not survive from the current brush.
  for (const auto& [key, value] : arguments.items()) (*merged)[key] = value;
  // Reading back also catches what the schema admits, such as a pressure curve with falling
  // points.
  auto read = engine::read_value<engine::Parameters>(merged.value());
  if (!read) return fail(invalid_arguments_error(read.error().message()));
  engine::Parameters result = std::move(read).value();
  // Tests for the key, not for an empty tip: an explicit "" must clear the bitmap rather than
  // bring the old one back.
  if (!arguments.contains("tip_bitmap")) result.tip_bitmap = kept_tip;

  // Covers colours that were not among the arguments too, so a malformed colour already in
  // `current` fails the call. "#ff8000" comes back as "#FF8000".
  for (std::string* colour : {&result.color, &result.background_color}) {
    auto rgb = parse_hex_rgb(*colour);
    if (!rgb) return fail(std::move(rgb).error());
    *colour = brush_color_text(rgb.value());
  }
  return result;
}

namespace {

std::string error_text(const ActionError& error) { return error.code + ": " + error.message; }

}  // namespace

std::string brush_color_text(std::uint32_t rgb) {
  // Eight bytes: "#", six digits and the terminating zero.
  char text[8];
  // The mask drops the top byte, so 0xFF00FF80 gives "#00FF80" and the text cannot outgrow the
  // buffer.
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

Result<json::Value, std::string> preset_parameters_to_value(const engine::PresetParameters& parameters) {
  std::string text;
  if (auto written = engine::write_text(parameters, text); !written) return fail(written.error().message());
  auto value = json::parse(text);
  if (!value) return fail(value.error().message());
  return std::move(value).value();
}

Result<json::Value, std::string> checked_preset_parameters_value(const engine::PresetParameters& parameters) {
  auto value = preset_parameters_to_value(parameters);
  if (!value) return value;
  // Just the success of the overlay counts; its brush is dropped and the value is returned as the
  // preset wrote it.
  auto applied = apply_brush_parameter_arguments(engine::default_brush_parameters(), value.value());
  if (!applied) return fail(error_text(applied.error()));
  return value;
}

Result<engine::Parameters, std::string> preset_brush_parameters(const engine::PresetParameters& parameters,
                                                                const engine::Parameters& current) {
  auto value = checked_preset_parameters_value(parameters);
  if (!value) return fail(std::move(value).error());
  // A second overlay of the same value, this time for its brush; the check above returns just the
  // value.
  auto applied = apply_brush_parameter_arguments(engine::default_brush_parameters(), value.value());
  if (!applied) return fail(error_text(applied.error()));
  engine::Parameters brush = std::move(applied).value();
  // The tip read back equals the preset's; keep sharing the preset's own.
  brush.tip_bitmap = parameters.tip_bitmap;
  // The overlay began with the default brush, so without these two lines the user's colours would
  // be lost.
  brush.color = current.color;
  brush.background_color = current.background_color;
  return brush;
}

}  // namespace tavelu::plugins
