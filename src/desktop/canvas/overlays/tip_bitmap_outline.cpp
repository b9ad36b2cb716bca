/*
 * Turns a tip's coverage bytes into closed polylines. The bytes are thresholded into a mask,
 * trace_mask walks the edges between set and clear cells, and each time it overflows the mask is
 * halved and walked again. Only the finished contours are squashed by the roundness and rotated,
 * so the limits are tested on the untransformed shape. The cached entry point wraps all this and
 * reuses the last result while its four inputs stay equal.
 */
#include "desktop/canvas/overlays/tip_bitmap_outline.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavelu::desktop {

namespace {

// Tied to the 4096 bytes of the bitmap (64 × 64) and to the literals 63 and 4097 in the disc test;
// they change together.
constexpr int tip_side = 64;
// right, down, left, up
constexpr int step_row[4] = {0, 1, 0, -1};
constexpr int step_column[4] = {1, 0, -1, 0};

using Mask = std::vector<std::uint8_t>;

std::size_t index_of(int row, int column, int side) { return static_cast<std::size_t>(row * side + column); }

// The contours of a mask of l × l cells; none on overflow.
std::optional<TipContours> trace_mask(const Mask& mask, int l) {
  // l cells in a row have l + 1 corners, and the walk runs along corners, not cells.
  const int side = l + 1;
  // One byte per corner, holding the directed edges that leave it and are not yet walked: bit n
  // stands for heading n of step_row and step_column.
  std::vector<std::uint8_t> edges(index_of(side, 0, side), 0);
  const auto set = [&](int r, int c) {
    return r >= 0 && c >= 0 && r < l && c < l && mask[index_of(r, c, l)] != 0;
  };
  const auto vertex = [side](int r, int c) { return index_of(r, c, side); };
  for (int r = 0; r < l; ++r) {
    for (int c = 0; c < l; ++c) {
      if (!set(r, c)) continue;
      // Each clear neighbour gives one edge, directed so that the set cell lies on its right. The
      // top edge leaves the top left corner to the right, the bottom edge leaves the bottom right
      // corner to the left.
      if (!set(r - 1, c)) edges[vertex(r, c)] |= 1;
      if (!set(r, c + 1)) edges[vertex(r, c + 1)] |= 2;
      if (!set(r + 1, c)) edges[vertex(r + 1, c + 1)] |= 4;
      if (!set(r, c - 1)) edges[vertex(r + 1, c)] |= 8;
    }
  }
  TipContours contours;
  std::size_t points = 0;
  for (int r0 = 0; r0 < side; ++r0) {
    for (int c0 = 0; c0 < side; ++c0) {
      // A corner where two set cells touch diagonally has two outgoing edges, so it can start more
      // than one contour.
      while (edges[vertex(r0, c0)] != 0) {
        if (contours.size() == tip_contour_limit) return std::nullopt;
        std::vector<TipPoint>& contour = contours.emplace_back();
        int r = r0;
        int c = c0;
        int heading = std::countr_zero(static_cast<unsigned>(edges[vertex(r, c)]));
        int previous = -1;
        for (;;) {
          // A point is added only where the direction changes, so a straight run of any length
          // costs one point. With previous at -1 the start is always added.
          if (heading != previous) {
            // Corners 0..l map to −1..1: column 16 of 64 gives 32 / 64 − 1 = −0.5.
            contour.push_back({static_cast<float>(c * 2) / static_cast<float>(l) - 1.0f,
                               static_cast<float>(r * 2) / static_cast<float>(l) - 1.0f});
            if (++points > tip_point_limit) return std::nullopt;
          }
          edges[vertex(r, c)] = static_cast<std::uint8_t>(edges[vertex(r, c)] & ~(1u << heading));
          r += step_row[heading];
          c += step_column[heading];
          if (r == r0 && c == c0) break;
          previous = heading;
          const std::uint8_t bits = edges[vertex(r, c)];
          const int clockwise = (heading + 1) % 4;
          const int counter = (heading + 3) % 4;
          // The clockwise turn is tried first, which keeps the walk on the same cell where two
          // cells touch only diagonally; they become two contours instead of one that crosses
          // itself.
          if ((bits & (1u << clockwise)) != 0)
            heading = clockwise;
          else if ((bits & (1u << heading)) != 0)
            continue;
          else if ((bits & (1u << counter)) != 0)
            heading = counter;
          else
            return std::nullopt;
        }
      }
    }
  }
  return contours;
}

}  // namespace

std::optional<TipTrace> trace_tip_bitmap_outline(const std::array<std::uint8_t, 4096>& bitmap, bool square,
                                                 float roundness, float angle_degrees) {
  const std::uint8_t largest = *std::max_element(bitmap.begin(), bitmap.end());
  // A quarter of the strongest byte: 200 gives 50. A faint bitmap with 3 would give 0 and set
  // every cell, hence the floor of 1.
  const int threshold = std::max(largest / 4, 1);
  Mask mask(bitmap.size(), 0);
  bool any = false;
  for (int r = 0; r < tip_side; ++r) {
    for (int c = 0; c < tip_side; ++c) {
      const std::size_t at = index_of(r, c, tip_side);
      // Twice the cell centre's offset from the middle, which keeps it in integers: −63..63,
      // always odd. Unless the tip is square, cells outside radius 64 in these units drop out:
      // cell (0, 0) gives 7938, cell (31, 0) gives 3970 and stays.
      const int u = 2 * c - 63;
      const int v = 2 * r - 63;
      if (bitmap[at] >= threshold && (square || u * u + v * v < 4097)) {
        mask[at] = 1;
        any = true;
      }
    }
  }
  if (!any) return std::nullopt;
  int l = tip_side;
  std::optional<TipContours> contours;
  for (;;) {
    contours = trace_mask(mask, l);
    if (contours) break;
    if (l < 5) return std::nullopt;
    const int half = l / 2;
    Mask coarse(index_of(half, 0, half), 0);
    for (int r = 0; r < half; ++r)
      for (int c = 0; c < half; ++c) {
        const auto cell = [&](int rr, int cc) { return mask[index_of(rr, cc, l)]; };
        // A coarse cell is set when any of its four cells is, so thin strokes survive the halving
        // and the mask cannot become blank.
        coarse[index_of(r, c, half)] =
            cell(2 * r, 2 * c) | cell(2 * r, 2 * c + 1) | cell(2 * r + 1, 2 * c) | cell(2 * r + 1, 2 * c + 1);
      }
    mask = std::move(coarse);
    l = half;
  }
  if (contours->empty()) return std::nullopt;
  const float a = angle_degrees * 0.01745329f;
  const float cosine = std::cos(a);
  const float sine = std::sin(a);
  for (std::vector<TipPoint>& contour : *contours)
    for (TipPoint& p : contour) {
      // The squash comes before the rotation, so the flattened axis turns with the tip.
      const float y = p.y * roundness;
      p = {p.x * cosine - y * sine, p.x * sine + y * cosine};
    }
  return TipTrace{std::move(*contours), static_cast<std::uint32_t>(l)};
}

const std::optional<TipTrace>& cached_tip_bitmap_outline(TipOutlineCache& cache,
                                                         const std::array<std::uint8_t, 4096>& bitmap, bool square,
                                                         float roundness, float angle_degrees) {
  // The flag comes first because a fresh cache already equals a blank bitmap with default
  // settings; the 4096 bytes are compared last, after the cheap tests. A result of none is kept
  // like any other.
  if (!cache.filled || cache.square != square || cache.roundness != roundness || cache.angle != angle_degrees ||
      cache.bitmap != bitmap) {
    cache.bitmap = bitmap;
    cache.square = square;
    cache.roundness = roundness;
    cache.angle = angle_degrees;
    cache.filled = true;
    cache.outline = trace_tip_bitmap_outline(bitmap, square, roundness, angle_degrees);
    ++cache.traces;
  }
  return cache.outline;
}

}  // namespace tavelu::desktop
