// Row-span kernels of the compositor: one function per blend mode, chosen
// once per span so the per-pixel loop has no branch on the mode.
#pragma once

#include <cstdint>

namespace tavelu::compositing::detail {

struct SpanKernels {
  // out[i] = blend(backdrop[i], source[i] with alpha scaled by scale / 255).
  // out may be the backdrop itself.
  using BlendSpan = void (*)(const std::uint32_t* backdrop, const std::uint32_t* source,
                             std::uint32_t* out, std::uint32_t count, std::uint32_t scale);
  // out[i] = source[i] with alpha scaled by opacity / 255, transparent black
  // when that rounds down to 0.
  using FetchSpan = void (*)(const std::uint32_t* source, std::uint32_t* out, std::uint32_t count,
                             std::uint32_t opacity);
  // out[i] = pixels[i] with alpha scaled by k / 255, k the rounded
  // coverage[i] x opacity / 255; transparent black when that rounds down
  // to 0. out may be pixels itself.
  using MaskSpan = void (*)(const std::uint32_t* pixels, const std::uint32_t* coverage, std::uint32_t* out,
                            std::uint32_t count, std::uint32_t opacity);
  BlendSpan blend[26];
  FetchSpan fetch;
  MaskSpan apply_mask;
};

// The kernels for this processor (AVX-512 or AVX2 when present).
const SpanKernels& span_kernels();

namespace baseline {
const SpanKernels& span_kernels();
}
namespace avx2 {
const SpanKernels& span_kernels();
}
namespace avx512 {
const SpanKernels& span_kernels();
}

}  // namespace tavelu::compositing::detail
