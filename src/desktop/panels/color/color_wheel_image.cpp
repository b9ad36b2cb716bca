/*
 * Computes the wheel's layout, paints its image, and turns pointer positions into colours and
 * colours into marker positions. Painting, picking and markers all start from the same
 * WheelGeometry, so a change to one mapping needs the same change in the others. Angle 0 points
 * right and y grows downwards, so the hue runs clockwise.
 */
#include "desktop/panels/color/color_wheel_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavelu::desktop {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// atan2 gives −π..π; straight up is −π/2, so −0.25 becomes 0.75.
double wrapped_turns(double radians) {
  double turns = radians / two_pi;
  if (turns < 0) turns += 1.0;
  return turns;
}

}  // namespace

WheelGeometry wheel_geometry_for_side(int side) {
  WheelGeometry geometry;
  geometry.side = side;
  // The largest square inside the ring's inner circle has side radius × √2, rounded down: radius
  // 80 gives 113.
  geometry.inner = static_cast<int>(std::floor((static_cast<double>(side) / 2.0 - wheel_ring_depth) * 1.4142135));
  // An odd remainder leaves the extra pixel at the right and bottom: 87 splits into 43 and 44.
  geometry.offset = (side - geometry.inner) / 2;
  return geometry;
}

WheelGeometry wheel_geometry_for_width(float available_width) {
  const float clamped = std::clamp(available_width, static_cast<float>(wheel_minimum_side),
                                   static_cast<float>(wheel_maximum_side));
  // NaN takes the smallest wheel.
  const int side = std::isnan(clamped) ? wheel_minimum_side : static_cast<int>(std::lround(clamped));
  return wheel_geometry_for_side(side);
}

// `pixels` must hold side × side × 4 bytes; rows run from the top, in RGBA order.
void render_color_wheel_image(std::span<std::uint8_t> pixels, int side, float hue, const Rgb& background) {
  const WheelGeometry geometry = wheel_geometry_for_side(side);
  const double radius = static_cast<double>(side) / 2.0;
  const int q = geometry.inner;
  const int o = geometry.offset;
  const Rgb square_fallback = background;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) * 4;
      // Samples the pixel's centre.
      const double dx = x + 0.5 - radius;
      const double dy = y + 0.5 - radius;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Ring coverage, with each edge fading over one pixel. At radius 100 it is full from 84.25
      // to 97.75 and zero below 83.25 and above 98.75.
      const double k = std::min(std::clamp(radius - 2.0 + 0.75 - d, 0.0, 1.0),
                                std::clamp(d - (radius - 2.0) + 14.75, 0.0, 1.0));
      Rgb out = square_fallback;
      if (k > 0) {
        const UnitRgb ring = hsv_to_unit_rgb(wrapped_turns(std::atan2(dy, dx)), 1.0, 1.0);
        const double channels[3] = {ring.r, ring.g, ring.b};
        for (std::size_t c = 0; c < 3; ++c)
          out[c] = round_to_byte((1.0 - k) * background[c] + k * std::clamp(channels[c], 0.0, 1.0) * 255.0);
      } else if (x >= o && x < o + q && y >= o && y < o + q) {
        // Dividing by q − 1 makes the first column saturation 0 and the last exactly 1, the same
        // span wheel_pick uses.
        out = hsv_to_rgb(hue, static_cast<double>(x - o) / (q - 1), 1.0 - static_cast<double>(y - o) / (q - 1));
      }
      pixel[0] = out[0];
      pixel[1] = out[1];
      pixel[2] = out[2];
      // The ring's edges are already blended into the background, which is why the texture key
      // includes that colour.
      pixel[3] = 255;
    }
  }
}

WheelDrag wheel_part_at(const WheelGeometry& geometry, float x, float y) {
  const float centre = static_cast<float>(geometry.side) / 2.0f;
  const float d = std::hypot(x - centre, y - centre);
  // Corners outside the circle count as ring, and the gap between ring and square counts as
  // square.
  return d > centre - wheel_ring_depth ? WheelDrag::ring : WheelDrag::square;
}

WheelPick wheel_pick(const WheelGeometry& geometry, WheelDrag drag, float x, float y, float wheel_hue,
                     const Hsv& current) {
  WheelPick pick;
  if (drag == WheelDrag::ring) {
    const float centre = static_cast<float>(geometry.side) / 2.0f;
    pick.hue = static_cast<float>(wrapped_turns(std::atan2(static_cast<double>(y - centre),
                                                           static_cast<double>(x - centre))));
    // A value just under a full turn can round to 1 as a float; the hue must stay below 1.
    if (pick.hue >= 1.0f) pick.hue = 0.0f;
    pick.colour = hsv_to_rgb(pick.hue, current.saturation, current.value);
    return pick;
  }
  const float span = static_cast<float>(geometry.inner - 1);
  // The clamp lets a drag run past the square and stay on its edge.
  const float saturation = std::clamp((x - static_cast<float>(geometry.offset)) / span, 0.0f, 1.0f);
  const float value = 1.0f - std::clamp((y - static_cast<float>(geometry.offset)) / span, 0.0f, 1.0f);
  // Passed through unchanged, as a grey or black pick could not give the hue back.
  pick.hue = wheel_hue;
  pick.colour = hsv_to_rgb(wheel_hue, saturation, value);
  return pick;
}

WheelPoint wheel_hue_marker(const WheelGeometry& geometry, float hue) {
  const float centre = static_cast<float>(geometry.side) / 2.0f;
  // The middle of the painted ring, whose full colour lies 2.25 to 15.75 inside the radius.
  const float reach = centre - 9.0f;
  const double angle = two_pi * hue;
  return {centre + static_cast<float>(std::cos(angle)) * reach, centre + static_cast<float>(std::sin(angle)) * reach};
}

WheelPoint wheel_square_marker(const WheelGeometry& geometry, float saturation, float value) {
  // Reverses the square's pick: saturation 1 and value 1 land in the top right corner.
  const float span = static_cast<float>(geometry.inner - 1);
  return {static_cast<float>(geometry.offset) + saturation * span,
          static_cast<float>(geometry.offset) + (1.0f - value) * span};
}

}  // namespace tavelu::desktop
