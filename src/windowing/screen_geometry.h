#pragma once
// Screen positions and rectangles in physical pixels, and the one rounding
// rule the window code uses to turn a scaled value into pixels.

#include <cstdint>

namespace tavelu::windowing {

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const ScreenSize&) const = default;
};

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Left and top inclusive, right and bottom exclusive.
  bool contains(ScreenPoint point) const;
  bool operator==(const ScreenRect&) const = default;
};

// The nearest integer, halves away from zero; NaN gives 0 and values beyond
// the 32-bit range saturate.
std::int32_t round_to_pixels(double value);

}  // namespace tavelu::windowing
