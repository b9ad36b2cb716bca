#pragma once
// A half-open rectangle of canvas pixels: x0 <= x < x1, y0 <= y < y1.

#include <cstdint>

namespace tavelu::engine {

struct DamageRect {
  uint64_t x0 = 0;
  uint64_t y0 = 0;
  uint64_t x1 = 0;
  uint64_t y1 = 0;

  bool empty() const { return x0 >= x1 || y0 >= y1; }
  // Unsigned; callers only ask for the area of non-empty rectangles.
  uint64_t area() const { return (x1 - x0) * (y1 - y0); }
  bool operator==(const DamageRect&) const = default;
};

inline DamageRect union_of(const DamageRect& a, const DamageRect& b) {
  return DamageRect{a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0,
                    a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1};
}

}  // namespace tavelu::engine
