#pragma once
// The row kernels of the direct composite, one table per instruction set;
// `composite_direct` picks one for the processor it runs on.

#include <cstddef>
#include <cstdint>

#include "engine/render/direct_composite.h"

namespace tavelu::engine::detail {

struct DirectKernels {
  // The non-empty rectangle `rect` of planes `canvas_width` pixels wide into
  // `out`, the rectangle's first pixel, rows `out_stride` apart; at least
  // one layer.
  void (*composite)(const DirectLayer* layers, std::size_t layer_count, uint64_t canvas_width,
                    const DamageRect& rect, uint32_t* out, uint64_t out_stride);
  // The single full-opacity layer: the pixel, or 0 where its alpha is 0.
  void (*copy)(const uint32_t* source, uint64_t canvas_width, const DamageRect& rect, uint32_t* out,
               uint64_t out_stride);
};

extern const DirectKernels baseline_direct_kernels;
extern const DirectKernels avx2_direct_kernels;
extern const DirectKernels avx512_direct_kernels;

// The build for this processor.
const DirectKernels& direct_kernels();

}  // namespace tavelu::engine::detail
