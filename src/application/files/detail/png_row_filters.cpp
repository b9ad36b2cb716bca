/*
 * Picks a PNG filter for each row of RGBA bytes by adding up the weights of what each of the five
 * filters would produce. The rows are split into pieces of whole rows that run in parallel. A
 * choice depends only on the unfiltered row and the one above it, so the pieces can finish in any
 * order.
 */
#include "application/files/detail/png_row_filters.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/parallel_work.h"

namespace tavelu::application::detail {
namespace {

constexpr std::size_t kBytesPerPixel = 4;
// Pieces of at least this many bytes, so that a small picture stays on the
// caller's thread.
constexpr std::size_t kBytesPerPiece = std::size_t{1} << 18;

// A filtered byte's weight: its distance from 0 read as a signed byte.
inline std::uint32_t weight(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// Compares the distances of a + b - c from a, b and c without forming that sum, as its distance
// from a is just |b - c|. With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is taken.
// Ties go to a, then b.
inline std::uint8_t paeth(int a, int b, int c) {
  const int p = b - c;
  const int q = a - c;
  const int pa = std::abs(p);
  const int pb = std::abs(q);
  const int pc = std::abs(p + q);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

PngRowFilter choose_png_row_filter(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above) {
  std::array<std::uint64_t, 5> sums{};
  const std::size_t n = row.size();
  // The first pixel has no left neighbour, so a and c count as 0: Sub leaves the byte as it is,
  // Average subtracts half of b, and Paeth comes down to b.
  const std::size_t lead = n < kBytesPerPixel ? n : kBytesPerPixel;
  for (std::size_t i = 0; i < lead; ++i) {
    const std::uint8_t x = row[i];
    const std::uint8_t b = above[i];
    sums[0] += weight(x);
    sums[1] += weight(x);
    // The cast wraps modulo 256: 3 - 5 becomes 254, which weighs 2.
    sums[2] += weight(static_cast<std::uint8_t>(x - b));
    sums[3] += weight(static_cast<std::uint8_t>(x - (b >> 1)));
    sums[4] += weight(static_cast<std::uint8_t>(x - b));
  }
  // At most 128 a byte: a row of 4096 pixels stays far inside 32 bits.
  std::uint32_t none = 0, sub = 0, up = 0, average = 0, best_paeth = 0;
  for (std::size_t i = lead; i < n; ++i) {
    const std::uint8_t x = row[i];
    const std::uint8_t a = row[i - kBytesPerPixel];
    const std::uint8_t b = above[i];
    const std::uint8_t c = above[i - kBytesPerPixel];
    none += weight(x);
    sub += weight(static_cast<std::uint8_t>(x - a));
    up += weight(static_cast<std::uint8_t>(x - b));
    average += weight(static_cast<std::uint8_t>(x - ((a + b) >> 1)));
    best_paeth += weight(static_cast<std::uint8_t>(x - paeth(a, b, c)));
  }
  sums[0] += none, sums[1] += sub, sums[2] += up, sums[3] += average, sums[4] += best_paeth;
  std::size_t best = 0;
  for (std::size_t k = 1; k < sums.size(); ++k)
    if (sums[k] < sums[best]) best = k;
  return static_cast<PngRowFilter>(best);
}

std::vector<PngRowFilter> choose_png_row_filters(std::span<const std::uint8_t> rows, std::uint64_t width,
                                                 std::uint64_t height) {
  const std::size_t stride = static_cast<std::size_t>(width) * kBytesPerPixel;
  std::vector<PngRowFilter> filters(static_cast<std::size_t>(height));
  const std::vector<std::uint8_t> zeros(stride, 0);
  // A stride of 4000 gives 65 rows a piece. The inner max avoids dividing by zero at width 0, the
  // outer one a piece of no rows when a single row exceeds the piece size.
  const std::size_t rows_per_piece = std::max<std::size_t>(1, kBytesPerPiece / std::max<std::size_t>(stride, 1));
  // Rounds up, so 100 rows at 65 a piece make two pieces, the second holding 35. Each piece writes
  // only its own entries of filters.
  run_in_parallel((filters.size() + rows_per_piece - 1) / rows_per_piece, [&](std::size_t piece) {
    const std::size_t end = std::min(filters.size(), (piece + 1) * rows_per_piece);
    for (std::size_t y = piece * rows_per_piece; y < end; ++y) {
      const auto row = rows.subspan(y * stride, stride);
      const auto above = y == 0 ? std::span<const std::uint8_t>(zeros) : rows.subspan((y - 1) * stride, stride);
      filters[y] = choose_png_row_filter(row, above);
    }
  });
  return filters;
}

}  // namespace tavelu::application::detail
