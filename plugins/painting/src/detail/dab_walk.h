// The dabs of one straight stretch of a stroke, from the anchor A to the
// pen position B: dab k lies u_k = first + k x step along it, at
// A + (B - A) x u_k / length, for every u_k up to the length. Finding the
// dabs near the canvas takes a few divisions, so a walk costs what its
// painted dabs cost however far the pen goes.
#pragma once

#include <cstdint>

namespace tavelu::painting::detail {

// Walk positions beyond this many pixels from the canvas origin are refused:
// within it every dab position is exact to far below a pixel.
inline constexpr double kMaxWalkCoordinate = 0x1p40;

struct DabRange {
  int64_t begin = 0;
  int64_t end = 0;  // one past the last
};

struct WalkSegment {
  double ax = 0.0;
  double ay = 0.0;
  double bx = 0.0;
  double by = 0.0;
  double length = 0.0;
  double first = 0.0;
  double step = 1.0;

  // Dabs with u_k <= length; 0 when the first lies beyond it.
  int64_t count() const;
  // u_k / length, the fraction of the way from A to B.
  double fraction(int64_t k) const { return (first + static_cast<double>(k) * step) / length; }
};

// Mirror images of the dab positions: bit 0 across x = axis_x, bit 1 across
// y = axis_y, as the symmetry modes place them.
struct Mirrors {
  uint32_t mode = 0;
  double axis_x = 0.0;
  double axis_y = 0.0;
};

// The dabs of [0, count) whose position, or one of its mirror images, lies
// within `reach` of the canvas [0, width] x [0, height]: sorted, disjoint
// ranges, at most four. Each range keeps two dabs to spare at both ends.
uint32_t dabs_near_canvas(const WalkSegment& segment, double reach, uint32_t width, uint32_t height,
                          const Mirrors& mirrors, DabRange (&out)[4]);

// Orders a few ranges by their first dab.
inline void sort_ranges(DabRange* ranges, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    for (uint32_t j = i; j > 0 && ranges[j].begin < ranges[j - 1].begin; --j) {
      const DabRange swapped = ranges[j];
      ranges[j] = ranges[j - 1];
      ranges[j - 1] = swapped;
    }
  }
}

// The dabs of [0, count) for which `holds` is true, given that it is
// monotone in k (true on a prefix, a suffix, all or none).
template <class Predicate>
DabRange monotone_range(int64_t count, Predicate&& holds) {
  if (count <= 0) return {};
  const bool at_first = holds(int64_t{0});
  const bool at_last = holds(count - 1);
  if (at_first == at_last) return at_first ? DabRange{0, count} : DabRange{};
  // The first index where the answer differs from the one at 0.
  int64_t low = 0;
  int64_t high = count - 1;
  while (high - low > 1) {
    const int64_t middle = low + (high - low) / 2;
    (holds(middle) == at_first ? low : high) = middle;
  }
  return at_first ? DabRange{0, high} : DabRange{high, count};
}

}  // namespace tavelu::painting::detail
