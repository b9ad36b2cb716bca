// Gap closing: the pixels that seal short breaks in line art (the barrier)
// before a contiguous fill runs. Both finders read only the barrier; what one
// seal finds never influences another.
#pragma once

#include <cstdint>

#include "detail/bits.h"

namespace tavelu::native_paint::detail {

// Straight-line scans along every row, column and diagonal of more than 4
// pixels: a break of 1..close_gap pixels between two barrier runs that are
// each at least 2 pixels long along that line is sealed.
PixelBits straight_line_seals(const PixelBits& barrier, std::uint32_t width, std::uint32_t height,
                              std::uint32_t close_gap);

// Line-end pairing: ends of strokes that face each other within
// close_gap + 1 pixels, with a clear line between them, are joined by a
// sealing line.
PixelBits line_end_seals(const PixelBits& barrier, std::uint32_t width, std::uint32_t height, std::uint32_t close_gap);

}  // namespace tavelu::native_paint::detail
