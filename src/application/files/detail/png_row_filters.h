#pragma once
// The row filter libpng's adaptive choice takes for each row of 8-bit RGBA
// rows: the one of None, Sub, Up, Average, Paeth whose filtered bytes have
// the smallest sum of |signed value| (the first one on a tie), the row above
// the first one all zero. Chosen ahead, on the shared workers, the encoder
// hands libpng each row with its filter, and the file is byte for byte the
// one libpng's own choice writes.

#include <cstdint>
#include <span>
#include <vector>

namespace tavelu::application::detail {

enum class PngRowFilter : std::uint8_t { none, sub, up, average, paeth };

// `rows`: height rows of width * 4 bytes, top first.
PngRowFilter choose_png_row_filter(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above);
std::vector<PngRowFilter> choose_png_row_filters(std::span<const std::uint8_t> rows, std::uint64_t width,
                                                 std::uint64_t height);

}  // namespace tavelu::application::detail
