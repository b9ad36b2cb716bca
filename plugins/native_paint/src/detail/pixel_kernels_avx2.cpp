/*
 * Compiles the shared kernel bodies of pixel_kernels.inc into namespace avx2, with the table-run
 * switch defined for that inclusion alone.
 */
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "detail/pixel.h"
#include "detail/pixel_kernels.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2
#define TAVELU_KERNEL_NAMESPACE avx2
#define TAVELU_KERNEL_TABLE_RUNS 1
#include "detail/pixel_kernels.inc"
#undef TAVELU_KERNEL_TABLE_RUNS
#undef TAVELU_KERNEL_NAMESPACE
TAVELU_END_AVX2
