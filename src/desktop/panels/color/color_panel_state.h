#pragma once
// What the colour panel keeps for the life of the program, one member of
// the App: the wheel's hue (kept while the colour is grey or black, so the
// wheel does not jump back to red), the part a wheel drag holds, the
// foreground as the wheel last left it, the wheel texture's cache key, and
// the recent colours the canvas adds to. Nothing here is saved.

#include <array>
#include <cstdint>

#include "desktop/app/brush_mirror.h"
#include "desktop/panels/color/color_wheel_image.h"

namespace tavelu::desktop {

inline constexpr std::size_t recent_color_capacity = 8;

// Most recent first, no colour twice.
struct RecentColors {
  std::array<Rgb, recent_color_capacity> entries{};
  std::uint8_t count = 0;
  bool operator==(const RecentColors&) const = default;
};

// Puts the colour first: one already there moves to the front, a new one
// is inserted and the eighth drops out when eight are held.
void push_recent_color(RecentColors& recent, const Rgb& colour);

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
  RecentColors recent;
};

inline constexpr const char* color_wheel_texture_name = "color-wheel";

}  // namespace tavelu::desktop
