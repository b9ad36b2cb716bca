/*
 * Composites one rectangle of a layer stack into 32-bit pixels. Both entry points meet in
 * composite_direct_into, which takes one of three paths: a clear fill for no layers, a plain copy
 * for one layer at full opacity, or the blend of every layer per pixel. The last two run through a
 * table of kernels picked once per process.
 */
#include "engine/render/direct_composite.h"

#include <algorithm>

#include "engine/render/detail/direct_kernels.h"
#include "tavelu/support/instruction_set.h"

namespace tavelu::engine {
namespace detail {
namespace {

void baseline_composite(const DirectLayer* layers, std::size_t layer_count, uint64_t canvas_width,
                        const DamageRect& rect, uint32_t* out, uint64_t out_stride) {
  for (uint64_t y = rect.y0; y < rect.y1; ++y) {
    uint32_t* row = out + (y - rect.y0) * out_stride;
    for (uint64_t x = rect.x0; x < rect.x1; ++x) {
      uint32_t m = 0;
      for (std::size_t l = 0; l < layer_count; ++l) {
        // From m = 0 the first layer with any alpha lands unblended: 0x80FF0000 at opacity 128
        // gives t = 16384 / 255 = 64, so m becomes 0x40FF0000.
        m = direct_over(m, layers[l].pixels[y * canvas_width + x], layers[l].opacity);
      }
      row[x - rect.x0] = m;
    }
  }
}

void baseline_copy(const uint32_t* source, uint64_t canvas_width, const DamageRect& rect, uint32_t* out,
                   uint64_t out_stride) {
  for (uint64_t y = rect.y0; y < rect.y1; ++y) {
    const uint32_t* from = source + y * canvas_width;
    uint32_t* row = out + (y - rect.y0) * out_stride;
    for (uint64_t x = rect.x0; x < rect.x1; ++x) row[x - rect.x0] = (from[x] >> 24) == 0 ? 0u : from[x];
  }
}

}  // namespace

const DirectKernels baseline_direct_kernels{baseline_composite, baseline_copy};

const DirectKernels& direct_kernels() {
  static const DirectKernels& kernels =
      support::for_this_processor(baseline_direct_kernels, avx2_direct_kernels, avx512_direct_kernels);
  return kernels;
}

}  // namespace detail

void composite_direct(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                      uint32_t* composite) {
  // Moves to the rectangle's first pixel: on a canvas 100 wide, a corner at x 5, y 2 is word 205.
  composite_direct_into(layers, canvas_width, rect, composite + rect.y0 * canvas_width + rect.x0, canvas_width);
}

void composite_direct_into(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                           uint32_t* out, uint64_t out_stride) {
  const detail::DirectKernels& kernels = detail::direct_kernels();
  if (layers.empty()) {
    for (uint64_t y = rect.y0; y < rect.y1; ++y) {
      uint32_t* row = out + (y - rect.y0) * out_stride;
      std::fill(row, row + (rect.x1 - rect.x0), 0u);
    }
  } else if (layers.size() == 1 && layers[0].opacity == 255) {
    // At opacity 255, t equals the source alpha, so nothing needs blending.
    kernels.copy(layers[0].pixels, canvas_width, rect, out, out_stride);
  } else {
    kernels.composite(layers.data(), layers.size(), canvas_width, rect, out, out_stride);
  }
}

}  // namespace tavelu::engine
