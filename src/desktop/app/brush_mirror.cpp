/*
 * Copies the session's brush and view into a plain record the interface can edit, and works out
 * which brush values there differ from the session's. Neither direction changes the session; the
 * differences come back as a JSON object holding just the changed keys. Zoom, pan and fit are
 * copied in but take no part in that comparison.
 */
#include "desktop/app/brush_mirror.h"

#include <cmath>

#include "common/arguments.h"
#include "common/json/emitter.h"

namespace tavelu::desktop {

namespace {

Rgb parse_rgb(std::string_view text, Rgb fallback) {
  auto parsed = parse_hex_rgb(text);
  if (!parsed.ok()) return fallback;
  const std::uint32_t value = parsed.value();
  // Each cast keeps the low eight bits: 0x12AB34 gives 0x12, then 0x12AB cut to 0xAB, then 0x34.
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
  // When a fallback is used here, brush_changes reports that colour as changed even if nobody
  // edited it.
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
    // High half first: 0xAB adds 'A' (10), then 'B' (11), and a zero channel still gives two
    // digits.
    text += digits[channel >> 4];
    text += digits[channel & 0xF];
  }
  return text;
}

json::Value brush_changes(const BrushMirror& mirror, const application::PaintingSession& session) {
  const engine::Parameters& brush = session.parameters;
  json::Value args = json::Value::object();
  // Equal only as numbers: a NaN on either side is a change, sent as null.
  auto number = [&](const char* key, float mine, float theirs) {
    if (mine == theirs) return;
    args[key] = json::f32_argument(mine);
  };
  number("radius", mirror.radius, brush.radius);
  number("opacity", mirror.opacity, brush.opacity);
  number("hardness", mirror.hardness, brush.hardness);
  number("stabilizer", mirror.stabilizer, brush.stabilizer);
  number("minimum_radius", mirror.minimum_radius, brush.minimum_radius);
  if (mirror.pressure_size != brush.pressure_size) args["pressure_size"] = mirror.pressure_size;
  if (mirror.pressure_opacity != brush.pressure_opacity) args["pressure_opacity"] = mirror.pressure_opacity;
  number("pressure_gamma", mirror.pressure_gamma, brush.pressure_gamma);
  // The curve goes along, so a gamma alone never clears it.
  if (args.contains("pressure_gamma") && brush.pressure_curve) {
    const engine::PressurePoints& curve = *brush.pressure_curve;
    args["pressure_curve"] = json::Value::array({curve.p25, curve.p50, curve.p75});
  }
  // A session text that does not read is always overwritten.
  auto colour = [&](const char* key, const Rgb& mine, const std::string& theirs) {
    auto parsed = parse_hex_rgb(theirs);
    // The ok() test is needed because parse_rgb turns unreadable text into black, which would
    // equal a black mirror colour and hide the change.
    if (!parsed.ok() || parse_rgb(theirs, {}) != mine) args[key] = rgb_text(mine);
  };
  colour("color", mirror.foreground, brush.color);
  colour("background_color", mirror.background, brush.background_color);
  return args;
}

}  // namespace tavelu::desktop
