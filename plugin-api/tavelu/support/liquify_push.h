// The pushes a liquify field takes. The library refuses any other, and the
// host checks requests by the same rule before it touches a field, so a
// push the host admitted is never refused by the library.
#pragma once

#include <cmath>
#include <cstdint>

#include "tavelu/painting.h"

namespace tavelu::support {

// Finite, |x| and |y| at most 2^20, radius from the grid cell to 2048,
// strength from 0 to 1, and a displacement no longer than the radius (the
// squares are exact in double, so the comparison is the same everywhere).
inline bool liquify_push_admitted(const LiquifyPushSample& s, std::uint32_t cell) {
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.dx) || !std::isfinite(s.dy) ||
      !std::isfinite(s.radius))
    return false;
  if (std::fabs(s.x) > 1048576.0f || std::fabs(s.y) > 1048576.0f) return false;
  if (!(s.radius >= static_cast<float>(cell) && s.radius <= 2048.0f)) return false;
  if (!(s.strength >= 0.0f && s.strength <= 1.0f)) return false;
  const double dx = s.dx, dy = s.dy, r = s.radius;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace tavelu::support
