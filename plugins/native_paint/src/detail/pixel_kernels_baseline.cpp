#include <cmath>
#include <cstdint>

#include "detail/pixel.h"
#include "detail/pixel_kernels.h"
#include "tavelu/support/instruction_set.h"

#define TAVELU_KERNEL_NAMESPACE baseline
#include "detail/pixel_kernels.inc"
#undef TAVELU_KERNEL_NAMESPACE

namespace tavelu::native_paint::detail {

const PixelKernels& pixel_kernels() {
  static const PixelKernels& chosen = support::for_this_processor(baseline::pixel_kernels(), avx2::pixel_kernels());
  return chosen;
}

}  // namespace tavelu::native_paint::detail
