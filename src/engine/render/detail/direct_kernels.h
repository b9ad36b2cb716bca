#pragma once
// The row kernels of the direct composite, one table per instruction set;
// `composite_direct` picks one for the processor it runs on.

#include <cstddef>
#include <cstdint>

#include "engine/render/direct_composite.h"

namespace tavelu::engine::detail {

struct DirectKernels {
  // `count` pixels of one row, starting at element `offset` of every plane;
  // at least one layer.
  void (*composite_row)(const DirectLayer* layers, std::size_t layer_count, uint64_t offset, uint32_t count,
                        uint32_t* out);
  // The single full-opacity layer: the pixel, or 0 where its alpha is 0.
  void (*copy_row)(const uint32_t* source, uint32_t count, uint32_t* out);
};

extern const DirectKernels baseline_direct_kernels;
extern const DirectKernels avx2_direct_kernels;
extern const DirectKernels avx512_direct_kernels;

// The build for this processor.
const DirectKernels& direct_kernels();

}  // namespace tavelu::engine::detail
