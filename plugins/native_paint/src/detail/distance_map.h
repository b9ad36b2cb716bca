// The chessboard distance of every pixel to the edge of a fill mask, counted
// 1 on both sides of the edge and capped at a limit: what expand and feather
// read.
#pragma once

#include <cstdint>
#include <vector>

#include "detail/bits.h"

namespace tavelu::native_paint::detail {

// Every value starts at `limit` (at most 33); a pixel with a pixel of the
// other side in its 3 x 3 neighbourhood (clipped to the layer), and a mask
// pixel on the layer's border, gets 1; then a forward pass (left, upper
// left, upper, upper right) and a backward pass (right, lower right, lower,
// lower left) take the minimum of each value and 1 + its neighbours.
std::vector<std::uint8_t> distance_map(const PixelBits& mask, std::uint32_t width, std::uint32_t height,
                                       std::uint8_t limit);

}  // namespace tavelu::native_paint::detail
