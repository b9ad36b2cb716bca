/*
 * Builds the shared row loops in the baseline namespace, then picks between that table and the
 * AVX2 one on the first call and keeps the choice.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "detail/pixel.h"
#include "detail/row_kernels.h"
#include "tavelu/support/instruction_set.h"

#define TAVELU_KERNEL_NAMESPACE baseline
#include "detail/row_kernels.inc"
#undef TAVELU_KERNEL_NAMESPACE

namespace tavelu::painting::detail {

const RowKernels& row_kernels() {
  static const RowKernels& chosen = support::for_this_processor(baseline::row_kernels(), avx2::row_kernels());
  return chosen;
}

}  // namespace tavelu::painting::detail
