// The largest sample within a disk around every sample of an A8 plane: the
// grey dilation of the selection edges, at a cost that does not grow with
// the radius.
#pragma once

#include <cstdint>

namespace tavelu::painting::detail {

// out[y][x] = the largest in[y'][x'] with (x' - x)^2 + (y' - y)^2 <= radius^2
// among the samples of the plane; `in` and `out` are dense width x height
// planes that do not overlap. radius >= 1.
void disk_maximum(const uint8_t* in, uint32_t width, uint32_t height, uint32_t radius, uint8_t* out);

}  // namespace tavelu::painting::detail
