#pragma once
// What the colour panel keeps for the life of the program, one member of
// the App: the wheel's hue (kept while the colour is grey or black, so the
// wheel does not jump back to red), the part a wheel drag holds, the
// foreground as the wheel last left it, and the wheel texture's cache key
// (the recent colours are the canvas's: `app.canvas.input.recent`).
// Nothing here is saved.

#include <array>
#include <cstdint>

#include "desktop/app/brush_mirror.h"
#include "desktop/panels/color/color_wheel_image.h"

namespace tavelu::desktop {

struct WheelTextureKey {
  bool valid = false;
  std::uint64_t side = 0;
  // floor(65535 × hue).
  std::uint32_t hue = 0;
  // 0xRRGGBB.
  std::uint32_t background = 0;
  bool operator==(const WheelTextureKey&) const = default;
};

struct ColorPanelState {
  float wheel_hue = 0;
  WheelDrag wheel_drag = WheelDrag::none;
  Rgb previous_foreground{0, 0, 0};
  bool has_wheel_texture = false;
  WheelTextureKey wheel_key;
};

inline constexpr const char* color_wheel_texture_name = "color-wheel";

}  // namespace tavelu::desktop
