#include "application/session/brush_parameters.h"

#include <cstdio>
#include <utility>

#include "engine/forms/brush_parameters.h"

namespace tavelu::application {

namespace {

ActionError invalid_parameters(const json::Error& error) {
  return make_action_error("invalid_parameters", error.message());
}

}  // namespace

Result<engine::Parameters> apply_brush_parameter_arguments(const engine::Parameters& current,
                                                           const json::Value& arguments) {
  if (!arguments.is_object()) return fail(make_action_error("invalid_parameters", "Brush parameters must be an object"));
  auto written = engine::write_value(current);
  if (!written.ok()) return fail(invalid_parameters(written.error()));
  json::Value merged = std::move(written).value();
  for (const auto& [key, value] : arguments.items()) merged[key] = value;
  auto read = engine::read_value<engine::Parameters>(merged);
  if (!read.ok()) return fail(invalid_parameters(read.error()));
  return std::move(read).value();
}

Result<engine::PresetParameters, std::string> preset_parameters_from_object(const json::Value& object) {
  auto read = engine::read_value<engine::PresetParameters>(object);
  if (!read.ok()) return fail(read.error().message());
  return std::move(read).value();
}

std::string brush_color_text(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

}  // namespace tavelu::application
