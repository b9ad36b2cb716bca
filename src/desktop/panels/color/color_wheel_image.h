#pragma once
// The colour wheel as pure code: its geometry for a side, the image of the
// hue ring around the saturation/value square, and what a press or drag at
// a point of the wheel picks.

#include <cstdint>
#include <span>

#include "desktop/app/brush_mirror.h"
#include "desktop/panels/color/color_values.h"

namespace tavelu::desktop {

// The ring is 20 points deep from the wheel's edge; the square fits inside it.
inline constexpr float wheel_ring_depth = 20.0f;
inline constexpr int wheel_minimum_side = 128;
inline constexpr int wheel_maximum_side = 160;

struct WheelGeometry {
  int side = 0;    // S
  int inner = 0;   // Q, the square's side
  int offset = 0;  // o, the square's distance from the wheel's left and top
  bool operator==(const WheelGeometry&) const = default;
};

WheelGeometry wheel_geometry_for_side(int side);
// S = round(clamp(available width, 128, 160)).
WheelGeometry wheel_geometry_for_width(float available_width);

// side × side RGBA pixels, row by row; every alpha 255. `pixels` holds
// exactly side × side × 4 bytes.
void render_color_wheel_image(std::span<std::uint8_t> pixels, int side, float hue, const Rgb& background);

// Which part of the wheel a drag holds, decided when the press begins.
enum class WheelDrag : std::uint8_t { square = 0, ring = 1, none = 2 };

// The part under a point given relative to the wheel's top-left corner.
WheelDrag wheel_part_at(const WheelGeometry& geometry, float x, float y);

struct WheelPick {
  float hue = 0;  // the wheel's hue afterwards
  Rgb colour{};
};

// What the drag sets at the point: the ring changes only the hue (keeping
// saturation and value), the square only saturation and value (keeping the
// wheel's hue). `current` is the foreground's.
WheelPick wheel_pick(const WheelGeometry& geometry, WheelDrag drag, float x, float y, float wheel_hue,
                     const Hsv& current);

// The markers' centres relative to the wheel's top-left corner.
struct WheelPoint {
  float x = 0;
  float y = 0;
};
WheelPoint wheel_hue_marker(const WheelGeometry& geometry, float hue);
WheelPoint wheel_square_marker(const WheelGeometry& geometry, float saturation, float value);

}  // namespace tavelu::desktop
