/*
 * Reads, checks and writes the painting section by treating it as part of a brush preset. A
 * section passes three stages in turn: the brush parameter schema, the record reader, and a trial
 * run against the default brush. Reader and writer both go through the engine's own JSON form of
 * the preset fields, so neither spells out how a single key is stored.
 */
#include "configuration/painting_preferences.h"

#include <algorithm>

#include "common/json/record.h"
#include "common/schema_validation.h"
#include "configuration/section_reading.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/catalog/brush_parameter_arguments.h"

namespace tavelu::configuration {
namespace {

// In the order the unknown-key message lists them.
constexpr std::string_view kFields[] = {
    "tip_shape",     "tip_roundness", "tip_angle",        "tip_bitmap",   "texture",          "texture_scale",
    "texture_depth", "variation",     "adaptive_stabilizer", "symmetry",  "symmetry_x",       "symmetry_y",
    "flow",          "opacity_mode",  "spacing",          "minimum_opacity", "stabilizer",    "pressure_size",
    "pressure_opacity", "pressure_gamma", "pressure_curve", "minimum_radius",
};
// Preset fields the section does not carry.
constexpr std::string_view kNotInSection[] = {"radius", "opacity", "hardness"};

}  // namespace

Result<void, std::string> check_painting_schema(const json::Value& section) {
  auto valid = validate_json_value(plugins::brush_parameters_input_schema(), section, "args");
  if (!valid) return fail("painting: invalid_arguments: " + valid.error());
  return {};
}

Result<PaintingPreferences, std::string> painting_preferences_from_value(const json::Value& value) {
  if (!value.is_object())
    return fail(json::invalid_type_fault(json::found_name(value), json::record_expectation("PaintingPreferences")));
  // Refusing unknown keys before the merge also keeps radius, opacity and hardness at their
  // defaults, since kFields does not list them.
  for (const auto& [key, member] : value.items())
    if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields))
      return fail(json::unknown_field_fault(key, kFields));
  // Each key is read as the same brush field, over the defaults.
  PaintingPreferences defaults;
  // A section may name just a few keys, while read_value is given one object for the whole preset.
  // Laying {"flow": 0.5} over the written defaults changes flow alone.
  auto merged = engine::write_value(defaults.fields);
  if (!merged) return read_failure(merged.error());
  for (const auto& [key, member] : value.items()) (*merged)[key] = member;
  auto fields = engine::read_value<engine::PresetParameters>(merged.value());
  if (!fields) return read_failure(fields.error());
  return PaintingPreferences{std::move(fields).value()};
}

Result<void, std::string> validate_painting_defaults(const PaintingPreferences& preferences) {
  auto section = painting_preferences_to_value(preferences);
  if (!section) return fail(std::move(section).error());
  // Only success or failure counts here; the changed brush is dropped. The check uses the written
  // form, so it sees the same keys that a save would store.
  auto applied = plugins::apply_brush_parameter_arguments(engine::default_brush_parameters(), section.value());
  if (!applied) return fail(applied.error().code + ": " + applied.error().message);
  return {};
}

Result<json::Value, std::string> painting_preferences_to_value(const PaintingPreferences& preferences) {
  // A preset writes the same keys under the same rules, and the three that
  // the section leaves out.
  auto value = engine::write_value(preferences.fields);
  if (!value) return read_failure(value.error());
  for (std::string_view key : kNotInSection) value->erase(std::string(key));
  return std::move(value).value();
}

}  // namespace tavelu::configuration
