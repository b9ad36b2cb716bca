#include "application/session/brush_parameters.h"

#include <array>
#include <string_view>
#include <utility>

#include "application/session/json_numbers.h"
#include "common/json/record.h"

namespace tavelu::application {

namespace {

// The fields a preset must give, in declaration order.
constexpr std::array<std::string_view, 8> required_preset_fields = {
    "radius", "opacity", "hardness", "stabilizer", "pressure_size", "pressure_opacity", "pressure_gamma",
    "minimum_radius"};

json::Value stored_member(std::string_view key, const json::Value& value) {
  if (value.is_number() && key != "texture_scale") return f32_value(value.get<float>());
  return value;
}

void overlay(json::Value& target, const json::Value& members, bool with_colors) {
  for (const auto& [key, member] : members.items()) {
    if (!with_colors && (key == "color" || key == "background_color")) continue;
    target[key] = stored_member(key, member);
  }
}

}  // namespace

BrushParameters default_brush_parameters() {
  BrushParameters parameters;
  json::Value& value = parameters.value;
  value["radius"] = f32_value(6.0f);
  value["opacity"] = f32_value(1.0f);
  value["hardness"] = f32_value(0.85f);
  value["color"] = "#333743";
  value["background_color"] = "#FFFFFF";
  value["stabilizer"] = f32_value(0.35f);
  value["pressure_size"] = true;
  value["pressure_opacity"] = false;
  value["pressure_gamma"] = f32_value(1.0f);
  value["minimum_radius"] = f32_value(0.08f);
  return parameters;
}

json::Value brush_parameters_to_value(const BrushParameters& parameters) { return parameters.value; }

Result<BrushParameters> apply_brush_parameter_arguments(const BrushParameters& current,
                                                        const json::Value& arguments) {
  if (!arguments.is_object()) return fail(invalid_arguments_error("Brush parameters must be an object"));
  BrushParameters next = current;
  overlay(next.value, arguments, true);
  return next;
}

Result<BrushParameters, std::string> preset_parameters_from_object(const json::Value& object) {
  if (!object.is_object()) return fail(json::invalid_type_fault(json::found_name(object), "struct PresetParameters"));
  for (std::string_view field : required_preset_fields)
    if (!object.contains(field)) return fail(json::missing_field_fault(field));
  BrushParameters preset;
  overlay(preset.value, object, false);
  return preset;
}

std::string brush_color(const BrushParameters& parameters) {
  const auto found = parameters.value.find("color");
  return found != parameters.value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void set_brush_color(BrushParameters& parameters, std::string color) { parameters.value["color"] = std::move(color); }

}  // namespace tavelu::application
