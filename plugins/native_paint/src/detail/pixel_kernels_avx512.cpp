/*
 * Compiles the same kernel bodies into namespace avx512 with byte permutes switched on;
 * pixel_kernels() then swaps five for AVX2 ones.
 */
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "detail/pixel.h"
#include "detail/pixel_kernels.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX512_VBMI
#define TAVELU_KERNEL_NAMESPACE avx512
#define TAVELU_KERNEL_BYTE_PERMUTES 1
#include "detail/pixel_kernels.inc"
#undef TAVELU_KERNEL_BYTE_PERMUTES
#undef TAVELU_KERNEL_NAMESPACE
TAVELU_END_AVX512_VBMI
