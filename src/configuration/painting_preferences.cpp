#include "configuration/painting_preferences.h"

#include <array>

#include "common/json/tree_reader.h"
#include "common/schema_validation.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

constexpr std::string_view kFields[] = {
    "tip_shape",     "tip_roundness", "tip_angle",        "tip_bitmap",   "texture",          "texture_scale",
    "texture_depth", "variation",     "adaptive_stabilizer", "symmetry",  "symmetry_x",       "symmetry_y",
    "flow",          "opacity_mode",  "spacing",          "minimum_opacity", "stabilizer",    "pressure_size",
    "pressure_opacity", "pressure_gamma", "pressure_curve", "minimum_radius",
};
constexpr std::array<json::FieldRule, std::size(kFields)> kRules = [] {
  std::array<json::FieldRule, std::size(kFields)> rules{};
  rules.fill(json::FieldRule::defaulted);
  return rules;
}();
constexpr json::RecordShape kShape{"PaintingPreferences", kFields, kRules};

}  // namespace

Result<void, std::string> check_painting_schema(const json::Value& section) {
  auto valid = validate_json_value(brush::brush_parameters_input_schema(), section, "args");
  if (!valid) return fail("painting: invalid_arguments: " + valid.error());
  return {};
}

Result<PaintingPreferences, std::string> painting_preferences_from_value(const json::Value& value) {
  PaintingPreferences preferences;
  json::Error error;
  const bool ok = json::tree::read_record(value, kShape, error, [&](std::size_t field, const json::Value& member) {
    return brush::read_brush_field(kFields[field], member, preferences.fields, error);
  });
  if (!ok) return read_failure(error);
  return preferences;
}

Result<void, std::string> validate_painting_defaults(const PaintingPreferences& preferences) {
  auto applied = brush::apply_arguments_to_default_brush(painting_preferences_to_value(preferences));
  if (!applied) return fail(applied.error().code + ": " + applied.error().message);
  return {};
}

json::Value painting_preferences_to_value(const PaintingPreferences& preferences) {
  const brush::PresetParameters& p = preferences.fields;
  json::Value value = json::Value::object();
  if (p.tip_shape == brush::TipShape::square) value["tip_shape"] = "square";
  if (!(p.tip_roundness == 1.0f)) value["tip_roundness"] = f32_tree_value(p.tip_roundness);
  if (!(p.tip_angle == 0.0f)) value["tip_angle"] = f32_tree_value(p.tip_angle);
  if (p.tip_bitmap) value["tip_bitmap"] = p.tip_bitmap->encoded;
  if (p.texture != brush::BrushTexture::none) value["texture"] = std::string(brush::texture_name(p.texture));
  if (p.texture_scale != 1) value["texture_scale"] = p.texture_scale;
  if (!(p.texture_depth == 1.0f)) value["texture_depth"] = f32_tree_value(p.texture_depth);
  if (!brush::brush_variation_is_default(p.variation)) value["variation"] = brush::brush_variation_value(p.variation);
  if (p.adaptive_stabilizer) value["adaptive_stabilizer"] = true;
  if (p.symmetry != brush::Symmetry::off) value["symmetry"] = std::string(brush::symmetry_name(p.symmetry));
  if (!(p.symmetry_x == 0.5f)) value["symmetry_x"] = f32_tree_value(p.symmetry_x);
  if (!(p.symmetry_y == 0.5f)) value["symmetry_y"] = f32_tree_value(p.symmetry_y);
  value["flow"] = f32_tree_value(p.flow);
  value["opacity_mode"] = std::string(brush::opacity_mode_name(p.opacity_mode));
  value["spacing"] = brush::spacing_value(p.spacing);
  value["minimum_opacity"] = f32_tree_value(p.minimum_opacity);
  value["stabilizer"] = f32_tree_value(p.stabilizer);
  value["pressure_size"] = p.pressure_size;
  value["pressure_opacity"] = p.pressure_opacity;
  value["pressure_gamma"] = f32_tree_value(p.pressure_gamma);
  if (p.pressure_curve) value["pressure_curve"] = brush::pressure_curve_value(p.pressure_curve);
  value["minimum_radius"] = f32_tree_value(p.minimum_radius);
  return value;
}

}  // namespace tavelu::configuration
