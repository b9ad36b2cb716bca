#include <cmath>
#include <cstdint>

#include "detail/pixel.h"
#include "detail/pixel_kernels.h"
#include "tavelu/support/instruction_set.h"

#define TAVELU_KERNEL_NAMESPACE baseline
#include "detail/pixel_kernels.inc"
#undef TAVELU_KERNEL_NAMESPACE

namespace tavelu::native_paint::detail {

// The AVX-512 build where it is faster (the gradient, the normal colour fill,
// the threshold and the byte-permute table); the plain integer loops whose
// AVX-512 builds measured slower keep their AVX2 ones.
const PixelKernels& pixel_kernels() {
  static const PixelKernels chosen = [] {
    if (!support::has_avx512_vbmi()) return support::for_this_processor(baseline::pixel_kernels(), avx2::pixel_kernels());
    PixelKernels kernels = avx512::pixel_kernels();
    const PixelKernels& narrower = avx2::pixel_kernels();
    kernels.invert = narrower.invert;
    kernels.grayscale = narrower.grayscale;
    kernels.grayscale_partial = narrower.grayscale_partial;
    kernels.reverse = narrower.reverse;
    kernels.fill_alpha_locked = narrower.fill_alpha_locked;
    return kernels;
  }();
  return chosen;
}

}  // namespace tavelu::native_paint::detail
