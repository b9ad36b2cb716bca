// The same span kernels compiled for AVX2; chosen at run time when the
// processor has it.
#include <cstdint>
#include <utility>

#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"

#pragma GCC push_options
#pragma GCC target("avx2")
#define TAVELU_SPAN_NAMESPACE avx2
#include "detail/spans.inc"
#undef TAVELU_SPAN_NAMESPACE
#pragma GCC pop_options
