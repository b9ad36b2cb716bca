/*
 * Finds which dabs of a straight stretch may touch the canvas, without stepping through them. For
 * each mirror image the segment is cut to the canvas widened by the reach, and the surviving
 * interval is turned into dab indices. The ranges of all images are then sorted and merged, so a
 * dab near the canvas in several images is listed once.
 */
#include "detail/dab_walk.h"

#include <algorithm>
#include <cmath>

namespace tavelu::painting::detail {

int64_t WalkSegment::count() const {
  // The negated tests turn NaN into 0 dabs, and a positive step is needed for the division and the
  // loops below. Length 10, first 1 and step 3 give 4 dabs, at 1, 4, 7 and 10.
  if (!(step > 0.0) || !(first >= 0.0) || !(first <= length)) return 0;
  // An estimate, then the exact test of the dabs on either side of it.
  auto k = static_cast<int64_t>(std::floor((length - first) / step));
  while (k >= 0 && first + static_cast<double>(k) * step > length) --k;
  while (first + static_cast<double>(k + 1) * step <= length) ++k;
  return k + 1;
}

namespace {

// The interval of u along the segment where the coordinate a + (b - a) u /
// length lies within [low, high], intersected into [from, to].
void clip(double a, double b, double length, double low, double high, double& from, double& to) {
  const double d = b - a;
  if (d == 0.0) {
    // A constant coordinate is inside throughout or not at all; since from starts at 0, to = -1
    // marks the interval as empty.
    if (a < low || a > high) to = -1.0;
    return;
  }
  double u0 = (low - a) / d * length;
  double u1 = (high - a) / d * length;
  if (u0 > u1) std::swap(u0, u1);
  from = std::max(from, u0);
  to = std::min(to, u1);
}

}  // namespace

uint32_t dabs_near_canvas(const WalkSegment& segment, double reach, uint32_t width, uint32_t height,
                          const Mirrors& mirrors, DabRange (&out)[4]) {
  const int64_t count = segment.count();
  if (count == 0) return 0;
  // A pixel beyond the reach covers the rounding of the positions.
  const double margin = reach + 1.0;
  DabRange found[4];
  uint32_t found_count = 0;
  for (uint32_t flags = 0; flags < 4; ++flags) {
    // Keeps just the subsets of the mode bits: mode 1 gives images 0 and 1, mode 3 gives all four.
    if ((flags & mirrors.mode) != flags) continue;
    const bool across_x = (flags & 1u) != 0;
    const bool across_y = (flags & 2u) != 0;
    const double ax = across_x ? 2.0 * mirrors.axis_x - segment.ax : segment.ax;
    const double bx = across_x ? 2.0 * mirrors.axis_x - segment.bx : segment.bx;
    const double ay = across_y ? 2.0 * mirrors.axis_y - segment.ay : segment.ay;
    const double by = across_y ? 2.0 * mirrors.axis_y - segment.by : segment.by;
    double from = 0.0;
    double to = segment.length;
    clip(ax, bx, segment.length, -margin, width + margin, from, to);
    clip(ay, by, segment.length, -margin, height + margin, from, to);
    if (!(from <= to)) continue;
    // With from 20, to 50, first 0 and step 10, dabs 2 to 5 lie inside and the range becomes 0 up
    // to 8, two to spare at each end.
    const double first = std::floor((from - segment.first) / segment.step) - 2.0;
    const double last = std::ceil((to - segment.first) / segment.step) + 3.0;
    // Clamped while still double, so the conversion to an integer cannot overflow.
    const auto begin = static_cast<int64_t>(std::clamp(first, 0.0, static_cast<double>(count)));
    const auto end = static_cast<int64_t>(std::clamp(last, 0.0, static_cast<double>(count)));
    if (begin < end) found[found_count++] = DabRange{begin, end};
  }
  sort_ranges(found, found_count);
  uint32_t merged = 0;
  for (uint32_t i = 0; i < found_count; ++i) {
    if (merged > 0 && found[i].begin <= out[merged - 1].end) {
      out[merged - 1].end = std::max(out[merged - 1].end, found[i].end);
    } else {
      out[merged++] = found[i];
    }
  }
  return merged;
}

}  // namespace tavelu::painting::detail
