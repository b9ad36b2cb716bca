#include <cstdint>
#include <utility>

#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"

#define TAVELU_SPAN_NAMESPACE baseline
#include "detail/spans.inc"
#undef TAVELU_SPAN_NAMESPACE

namespace tavelu::compositing::detail {

const SpanKernels& span_kernels() {
  static const SpanKernels& chosen = __builtin_cpu_supports("avx2") ? avx2::kernels() : baseline::kernels();
  return chosen;
}

}  // namespace tavelu::compositing::detail
