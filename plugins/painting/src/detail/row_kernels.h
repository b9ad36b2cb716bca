// Row loops of the round fast path and the plain over, built for the
// baseline and for AVX2; both builds give the same bits (no fused
// multiply-add, IEEE division and square root), which the tests check.
#pragma once

#include <cstdint>

namespace tavelu::painting::detail {

// Scaled coverage of one row span of the round fast path.
struct FastRow {
  double center_x;
  float dy2;
  float radius;
  float inner;
  float outer;
  float soft_span;
  float factor;  // opacity in dab mode, flow in stroke mode
  bool solid_core;
  bool hard;
  bool stroke;
};

inline constexpr uint32_t kRowBlock = 8;

struct RowKernels {
  // Fills values[0, count rounded up to kRowBlock); the padding is scratch.
  void (*fast_round_row)(const FastRow& row, int32_t x0, uint32_t count, int32_t* values);
  // Straight-alpha over of one colour along a row, coverage 0..255 per pixel.
  void (*over_row)(uint32_t* row, const int32_t* values, uint32_t count, uint32_t color);
};

// The kernels for this processor (AVX2 when present).
const RowKernels& row_kernels();

namespace baseline {
const RowKernels& row_kernels();
}
namespace avx2 {
const RowKernels& row_kernels();
}

}  // namespace tavelu::painting::detail
