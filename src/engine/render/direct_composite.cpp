#include "engine/render/direct_composite.h"

#include <algorithm>

#include "engine/render/detail/direct_kernels.h"
#include "tavelu/support/instruction_set.h"

namespace tavelu::engine {
namespace detail {
namespace {

void baseline_composite_row(const DirectLayer* layers, std::size_t layer_count, uint64_t offset, uint32_t count,
                            uint32_t* out) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t m = 0;
    for (std::size_t l = 0; l < layer_count; ++l) m = direct_over(m, layers[l].pixels[offset + i], layers[l].opacity);
    out[i] = m;
  }
}

void baseline_copy_row(const uint32_t* source, uint32_t count, uint32_t* out) {
  for (uint32_t i = 0; i < count; ++i) out[i] = (source[i] >> 24) == 0 ? 0u : source[i];
}

}  // namespace

const DirectKernels baseline_direct_kernels{baseline_composite_row, baseline_copy_row};

const DirectKernels& direct_kernels() {
  static const DirectKernels& kernels =
      support::for_this_processor(baseline_direct_kernels, avx2_direct_kernels, avx512_direct_kernels);
  return kernels;
}

}  // namespace detail

void composite_direct(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                      uint32_t* composite) {
  composite_direct_into(layers, canvas_width, rect, composite + rect.y0 * canvas_width + rect.x0, canvas_width);
}

void composite_direct_into(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                           uint32_t* out_first, uint64_t out_stride) {
  const detail::DirectKernels& kernels = detail::direct_kernels();
  const auto count = static_cast<uint32_t>(rect.x1 - rect.x0);
  for (uint64_t y = rect.y0; y < rect.y1; ++y) {
    const uint64_t offset = y * canvas_width + rect.x0;
    uint32_t* out = out_first + (y - rect.y0) * out_stride;
    if (layers.empty()) {
      std::fill(out, out + count, 0u);
    } else if (layers.size() == 1 && layers[0].opacity == 255) {
      kernels.copy_row(layers[0].pixels + offset, count, out);
    } else {
      kernels.composite_row(layers.data(), layers.size(), offset, count, out);
    }
  }
}

}  // namespace tavelu::engine
