#pragma once
// Which part of the canvas receives each pen sample and pointer event of a
// frame: pen samples first (in queue order, window pixels to points), then,
// while no pen stroke is down, the toolkit's events in their order; the
// wheel zooms or pans by the keymap's wheel rows.

#include <functional>
#include <span>

#include "configuration/keymap.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/pen/pen_sample.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

struct RoutingFrame {
  HoldGestures holds;
  bool locked = false;
  ui::Modifiers modifiers;
  // Mouse samples' time.
  std::uint32_t time = 0;
  float pixels_per_point = 1.0f;
  // The GUI layer under a point is the canvas's own.
  std::function<bool(ViewPoint)> own_layer;
  // The keymap, for the holds of each press and the wheel rows.
  const configuration::Keymap* keymap = nullptr;
  // Keys held now or pressed later in the frame, by virtual-key code.
  std::function<bool(std::uint16_t)> key_held;
  // The canvas area is hovered (the wheel acts only then).
  bool hovered = false;
  // The Appearance control height: the brush adjust drag's unit.
  float control_height = 26.0f;
};

// The toolkit counts the wheel in notches; the canvas takes points, as a
// line of scrolling covers.
inline constexpr float wheel_points_per_notch = 50.0f;

void route_pen_samples(CanvasRoad& road, const RoutingFrame& frame, std::span<const PenSample> samples);
// Does nothing while a pen stroke is down.
void route_pointer_events(CanvasRoad& road, const RoutingFrame& frame, CanvasView& view,
                          std::span<const ui::InputEvent> events);

enum class WheelRow : std::uint8_t { zoom, horizontal, vertical };
// The first wheel row whose bindings hold one with exactly this mask.
std::optional<WheelRow> wheel_row_for(const configuration::Keymap& keymap, std::uint8_t modifiers);

}  // namespace tavelu::desktop
