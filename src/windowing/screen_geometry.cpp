/*
 * Tests points against rectangles and rounds scaled values to 32-bit pixels, guarding both against
 * overflow.
 */
#include "windowing/screen_geometry.h"

#include <cmath>
#include <limits>

namespace tavelu::windowing {

bool ScreenRect::contains(ScreenPoint point) const {
  // Widened to 64 bits because x + width can pass the 32-bit maximum.
  const std::int64_t px = point.x;
  const std::int64_t py = point.y;
  return px >= x && py >= y && px < std::int64_t{x} + width && py < std::int64_t{y} + height;
}

std::int32_t round_to_pixels(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);  // halves away from zero
  // Clamped before the cast, which is undefined for values out of range; infinities end here too.
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace tavelu::windowing
