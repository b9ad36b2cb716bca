/*
 * Builds the schema fragments for colour adjustment parameters and offers one tool that loosens
 * them. Small forms are nested into larger ones: a levels range becomes a channel, three channels
 * become `channels`, and a single curve form is used four times. The fragments start out strict,
 * with their properties required, and strip_required_from_schema turns such a tree into one for
 * partial edits. Callers that want complete values use the fragments as they come.
 */
#include "plugins/adjustments/parameter_schemas.h"

#include "common/json_schema.h"
#include "engine/graph/filter_kind.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

// All three values are required here; the adjustment edit form embeds the same fragment with that
// list stripped.
Value hsl_parameters_schema() {
  return schema::object(
      schema::properties({
          {"hue", schema::number({.minimum = -180, .maximum = 180, .title = "Hue Shift"})},
          {"saturation", schema::number({.minimum = -100, .maximum = 100, .title = "Saturation Adjustment"})},
          {"lightness", schema::number({.minimum = -100, .maximum = 100, .title = "Lightness Adjustment"})},
      }),
      {"hue", "saturation", "lightness"});
}

Value tonal_parameters_schema() {
  return schema::object(schema::properties({
                            {"brightness", schema::number({.minimum = -100, .maximum = 100, .title = "Brightness"})},
                            {"contrast", schema::number({.minimum = -100, .maximum = 100, .title = "Contrast"})},
                        }),
                        {"brightness", "contrast"});
}

Value grayscale_parameters_schema() {
  return schema::object(
      schema::properties({{"amount", schema::number({.minimum = 0, .maximum = 100, .title = "Grayscale Strength"})}}),
      {"amount"});
}

Value quantization_preview_parameters_schema(bool posterize, bool require) {
  // The name is chosen once and used both as the property key and in "required", so the two cannot
  // drift apart.
  const char* name = posterize ? "levels" : "level";
  Value property = posterize
                       ? schema::integer({.minimum = 2, .maximum = 256, .default_value = 4, .title = "Posterize Levels"})
                       : schema::integer({.minimum = 0, .maximum = 255, .default_value = 128, .title = "Threshold Level"});
  Value properties = Value::object();
  properties[name] = std::move(property);
  if (!require) return schema::object_without_required(std::move(properties));
  // The required name is known only at run time, so the form is built with an empty list and the
  // name is appended afterwards.
  Value result = schema::object(std::move(properties), {});
  result["required"].push_back(name);
  return result;
}

// The range of `value` spans both effects, 0..255 for a threshold and 2..256 for posterize in the
// preview form; it does not narrow with `effect`.
Value quantization_schema() {
  return schema::object(schema::properties({
                            {"effect", schema::string_enum({"threshold", "posterize"})},
                            {"value", schema::integer({.minimum = 0, .maximum = 256})},
                        }),
                        {"effect", "value"});
}

// Each limit is checked on its own. The form does not relate input_black to input_white, so 200
// and 100 in that order satisfy it.
Value levels_range_schema() {
  auto byte = [] { return schema::integer({.minimum = 0, .maximum = 255}); };
  return schema::object(schema::properties({
                            {"input_black", byte()},
                            {"input_white", byte()},
                            {"gamma", schema::number({.minimum = 0.1, .maximum = 10})},
                            {"output_black", byte()},
                            {"output_white", byte()},
                        }),
                        {"input_black", "input_white", "gamma", "output_black", "output_white"});
}

// Once a channels object is present it must hold all three colours; a change to red alone still
// spells out green and blue.
Value levels_channels_schema() {
  return schema::object(schema::properties({
                            {"red", levels_range_schema()},
                            {"green", levels_range_schema()},
                            {"blue", levels_range_schema()},
                        }),
                        {"red", "green", "blue"});
}

Value levels_with_channels_schema() {
  Value levels = levels_range_schema();
  // Added after the range was closed with its required names, so `channels` is absent from that
  // list: a levels value may leave it out.
  levels["properties"]["channels"] = levels_channels_schema();
  return levels;
}

// A curve needs at least two points and takes at most 32. The order of the points along `input` is
// not expressed here.
Value curve_schema() {
  auto byte = [] { return schema::integer({.minimum = 0, .maximum = 255}); };
  Value point = schema::object(schema::properties({{"input", byte()}, {"output", byte()}}), {"input", "output"});
  return schema::object(
      schema::properties({
          {"interpolation", schema::string_enum({"linear", "smooth"}, {.title = "Interpolation"})},
          {"points", schema::array(std::move(point), {.min_items = 2, .max_items = 32, .title = "Control Points"})},
      }),
      {"interpolation", "points"});
}

// All four curves are required, so a channel that should stay unchanged must still be given a
// curve with its two points or more.
Value curves_schema() {
  return schema::object(schema::properties({
                            {"master", curve_schema()},
                            {"red", curve_schema()},
                            {"green", curve_schema()},
                            {"blue", curve_schema()},
                        }),
                        {"master", "red", "green", "blue"});
}

// The list comes from the engine, so a filter kind added there appears in the schemas without an
// edit here.
Value filter_kind_names_json() { return schema::string_array(engine::filter_kind_names()); }

void strip_required_from_schema(Value& value) {
  if (!value.is_object()) return;
  const auto type = value.find("type");
  // The comparison is with one string. A "type" given as an array, such as ["object", "null"],
  // stops here and the schema keeps its "required".
  if (type == value.end() || !type->is_string() || type->get_ref<const std::string&>() != "object") return;
  // Erased before "properties" is looked up, so an object schema without properties loses its list
  // as well.
  value.erase("required");
  const auto properties = value.find("properties");
  if (properties == value.end() || !properties->is_object()) return;
  // For curves_schema this strips the outer object and then `master`, and stops at `points`, whose
  // type is array; each point therefore still needs both input and output.
  for (auto& [name, member] : properties->items()) strip_required_from_schema(member);
}

}  // namespace tavelu::plugins
