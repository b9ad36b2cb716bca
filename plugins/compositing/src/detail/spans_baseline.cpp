/*
 * Compiles the shared span kernels for the baseline instruction set and picks which of the three
 * compiled kernel sets callers get.
 */
#include <cstdint>
#include <utility>

#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"
#include "tavelu/support/instruction_set.h"

#define TAVELU_KERNEL_NAMESPACE baseline
#include "detail/spans.inc"
#undef TAVELU_KERNEL_NAMESPACE

namespace tavelu::compositing::detail {

const SpanKernels& span_kernels() {
  // A function static: the choice is made on the first call, thread-safely, and kept.
  static const SpanKernels& chosen = support::for_this_processor(baseline::span_kernels(), avx2::span_kernels(),
                                                                       avx512::span_kernels());
  return chosen;
}

}  // namespace tavelu::compositing::detail
