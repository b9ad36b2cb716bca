#include "desktop/app/brush_mirror.h"

#include "common/arguments.h"

namespace tavelu::desktop {

namespace {

Rgb parse_rgb(std::string_view text, Rgb fallback) {
  auto parsed = parse_hex_rgb(text);
  if (!parsed.ok()) return fallback;
  const std::uint32_t value = parsed.value();
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

}  // namespace

BrushMirror mirror_of_session(const application::PaintingSession& session) {
  const engine::Parameters& brush = session.parameters;
  BrushMirror mirror;
  mirror.radius = brush.radius;
  mirror.opacity = brush.opacity;
  mirror.hardness = brush.hardness;
  mirror.stabilizer = brush.stabilizer;
  mirror.pressure_gamma = brush.pressure_gamma;
  mirror.minimum_radius = brush.minimum_radius;
  mirror.pressure_size = brush.pressure_size;
  mirror.pressure_opacity = brush.pressure_opacity;
  mirror.foreground = parse_rgb(brush.color, {0, 0, 0});
  mirror.background = parse_rgb(brush.background_color, {255, 255, 255});
  mirror.zoom = session.view.zoom;
  mirror.pan_x = session.view.pan_x;
  mirror.pan_y = session.view.pan_y;
  mirror.fit = session.view.fit;
  return mirror;
}

std::string rgb_text(const Rgb& rgb) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (std::uint8_t channel : rgb) {
    text += digits[channel >> 4];
    text += digits[channel & 0xF];
  }
  return text;
}

json::Value brush_changes(const BrushMirror& mirror, const application::PaintingSession& session) {
  const BrushMirror current = mirror_of_session(session);
  json::Value args = json::Value::object();
  auto number = [&](const char* key, float mine, float theirs) {
    if (mine != theirs) args[key] = static_cast<double>(mine);
  };
  number("radius", mirror.radius, current.radius);
  number("opacity", mirror.opacity, current.opacity);
  number("hardness", mirror.hardness, current.hardness);
  number("stabilizer", mirror.stabilizer, current.stabilizer);
  number("minimum_radius", mirror.minimum_radius, current.minimum_radius);
  number("pressure_gamma", mirror.pressure_gamma, current.pressure_gamma);
  if (mirror.pressure_size != current.pressure_size) args["pressure_size"] = mirror.pressure_size;
  if (mirror.pressure_opacity != current.pressure_opacity) args["pressure_opacity"] = mirror.pressure_opacity;
  if (mirror.foreground != current.foreground) args["color"] = rgb_text(mirror.foreground);
  if (mirror.background != current.background) args["background_color"] = rgb_text(mirror.background);
  return args;
}

}  // namespace tavelu::desktop
