/*
 * Computes the distances in two sweeps over a byte map. Edge pixels are seeded with 1 and all
 * others with the limit, then one sweep runs down the rows and one runs up, each taking minimums
 * from neighbours already settled. As a step to any of the eight neighbours costs 1, two sweeps
 * are enough, whatever the limit. Values only ever fall, so the limit is also the cap.
 */
#include "detail/distance_map.h"

#include <algorithm>

namespace tavelu::native_paint::detail {
namespace {

// Stays at 255, since wrapping to 0 would win every later minimum.
inline std::uint8_t step(std::uint8_t value) { return value == 255 ? value : static_cast<std::uint8_t>(value + 1); }

// One pass over a row: first the terms of the row already passed (a plain
// minimum over the whole row, which vectorises), then the neighbour before
// in the row, which depends on the value just written.
void pass_row(std::uint8_t* row, const std::uint8_t* previous, std::uint32_t width, bool forward) {
  if (previous != nullptr) {
    // Forward: the row above's left, middle and right; backward the row below's.
    row[0] = std::min({row[0], step(previous[0]), width > 1 ? step(previous[1]) : row[0]});
    // The two end pixels have only two neighbours in the other row and are handled apart.
    for (std::uint32_t x = 1; x + 1 < width; ++x)
      row[x] = std::min({row[x], step(previous[x - 1]), step(previous[x]), step(previous[x + 1])});
    if (width > 1) row[width - 1] = std::min({row[width - 1], step(previous[width - 2]), step(previous[width - 1])});
  }
  if (forward) {
    // Must run left to right: 1 5 5 5 becomes 1 2 3 4 in one go.
    for (std::uint32_t x = 1; x < width; ++x) row[x] = std::min(row[x], step(row[x - 1]));
  } else {
    for (std::uint32_t x = width - 1; x > 0; --x) row[x - 1] = std::min(row[x - 1], step(row[x]));
  }
}

}  // namespace

std::vector<std::uint8_t> distance_map(const PixelBits& mask, std::uint32_t width, std::uint32_t height,
                                       std::uint8_t limit) {
  const std::uint64_t count = std::uint64_t{width} * height;
  std::vector<std::uint8_t> inside(count);
  for (std::uint64_t i = 0; i < count; ++i) inside[i] = mask.test(i) ? 1 : 0;
  // A mask without an edge, such as an empty one, keeps the limit everywhere.
  std::vector<std::uint8_t> distance(count, limit);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t top = y == 0 ? 0 : y - 1;
    const std::uint32_t bottom = y + 1 < height ? y + 1 : y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t i = std::uint64_t{y} * width + x;
      const std::uint8_t side = inside[i];
      // Only mask pixels count the layer's border as an edge. In a full 3 x 3 mask the outer eight
      // get 1 and the centre 2, if the limit allows.
      bool edge = side != 0 && (x == 0 || y == 0 || x + 1 == width || y + 1 == height);
      const std::uint32_t left = x == 0 ? 0 : x - 1;
      const std::uint32_t right = x + 1 < width ? x + 1 : x;
      // The break leaves only the inner loop; the test of edge ends the outer one.
      for (std::uint32_t ny = top; ny <= bottom && !edge; ++ny)
        for (std::uint32_t nx = left; nx <= right; ++nx)
          if (inside[std::uint64_t{ny} * width + nx] != side) {
            edge = true;
            break;
          }
      if (edge) distance[i] = 1;
    }
  }
  for (std::uint32_t y = 0; y < height; ++y)
    pass_row(distance.data() + std::uint64_t{y} * width,
             y == 0 ? nullptr : distance.data() + std::uint64_t{y - 1} * width, width, true);
  for (std::uint32_t y = height; y-- > 0;)
    pass_row(distance.data() + std::uint64_t{y} * width,
             y + 1 == height ? nullptr : distance.data() + std::uint64_t{y + 1} * width, width, false);
  return distance;
}

}  // namespace tavelu::native_paint::detail
