// Row loops of bilinear sampling for the affine renderer and liquify, built
// for the baseline and for AVX2; both give the same bits (the same IEEE
// operations for the positions, exact integers for the mix), which the
// tests check.
#pragma once

#include <cstdint>

#include "detail/matrix.h"
#include "detail/sampling.h"

namespace tavelu::painting::detail {

// The renderer's destination blocks are this many pixels wide (at most 256:
// columns are listed in bytes).
inline constexpr uint32_t kTapBlock = 256;

// Rows where mix_opaque left most pixels (translucent content) skip it for
// this many rows.
inline constexpr uint32_t kOpaqueSkipRows = 8;

// The bilinear taps of one run of a destination row.
struct RowTaps {
  alignas(32) int32_t x0[kTapBlock];
  alignas(32) int32_t y0[kTapBlock];
  alignas(32) int32_t fx[kTapBlock];
  alignas(32) int32_t fy[kTapBlock];
  Taps operator[](uint32_t k) const {
    return Taps{x0[k], y0[k], static_cast<uint64_t>(fx[k]), static_cast<uint64_t>(fy[k])};
  }
};

// One run of at most kTapBlock columns of a liquify window, with the
// field's grid corners of one grid row read for every column: the rows of
// a grid row share the corners, and every row the columns.
struct LiquifyBlock {
  alignas(32) double fraction[kTapBlock];  // across the column's grid cell
  alignas(32) double rest[kTapBlock];      // 1 - fraction
  alignas(32) double centre[kTapBlock];    // the column's pixel centre on the canvas
  // dx, dy of the top-left, top-right, bottom-left and bottom-right corner
  // of each column's cell.
  alignas(32) double corner[8][kTapBlock];
};

struct AffineRowKernels {
  // The taps of the n (at most kTapBlock) pixels from column j0 of the row
  // whose centres lie at Y: the per-pixel map and bilinear_taps, positions
  // far off the plane clamped to ones just as far off.
  void (*row_taps)(const AffineInverse& m, double Y, uint32_t j0, uint32_t n, RowTaps& taps);
  // Writes out[k] for the pixels whose four taps lie inside src and are
  // opaque, as mix_taps does; lists the other k in `left` (ascending) and
  // returns their count.
  uint32_t (*mix_opaque)(const Grid<uint32_t>& src, const RowTaps& taps, uint32_t n, uint32_t* out, uint8_t* left);
  // The taps of the block's first n pixels in the row whose centres lie at
  // centre_y, fraction_y across its grid cell: the field's displacement as
  // LiquifyField::sample_at gives it, then bilinear_taps, positions far off
  // the plane clamped as row_taps does.
  void (*liquify_taps)(const LiquifyBlock& block, double fraction_y, double centre_y, uint32_t n, RowTaps& taps);
};

// The kernels for this processor (AVX2 when present).
const AffineRowKernels& affine_row_kernels();

namespace baseline {
const AffineRowKernels& affine_row_kernels();
}
namespace avx2 {
const AffineRowKernels& affine_row_kernels();
}

}  // namespace tavelu::painting::detail
