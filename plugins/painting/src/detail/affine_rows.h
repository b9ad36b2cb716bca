// Row loops of the affine renderer's bilinear sampling, built for the
// baseline and for AVX2; both give the same bits (the same IEEE operations
// for the positions, exact integers for the mix), which the tests check.
#pragma once

#include <cstdint>

#include "detail/matrix.h"
#include "detail/sampling.h"

namespace tavelu::painting::detail {

// The renderer's destination blocks are this many pixels wide (at most 256:
// columns are listed in bytes).
inline constexpr uint32_t kTapBlock = 256;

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

struct AffineRowKernels {
  // The taps of the n (at most kTapBlock) pixels from column j0 of the row
  // whose centres lie at Y: the per-pixel map and bilinear_taps, positions
  // far off the plane clamped to ones just as far off.
  void (*row_taps)(const AffineInverse& m, double Y, uint32_t j0, uint32_t n, RowTaps& taps);
  // Writes out[k] for the pixels whose four taps lie inside src and are
  // opaque, as mix_taps does; lists the other k in `left` (ascending) and
  // returns their count.
  uint32_t (*mix_opaque)(const Grid<uint32_t>& src, const RowTaps& taps, uint32_t n, uint32_t* out, uint8_t* left);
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
