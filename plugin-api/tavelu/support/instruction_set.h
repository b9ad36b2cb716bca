// The one way the plugin libraries and the engine carry AVX2 (and AVX-512)
// code. A kernel body lives in `<name>.inc` inside an anonymous namespace;
// `<name>_baseline.cpp` includes it as namespace `baseline`, `<name>_avx2.cpp`
// as namespace `avx2` between TAVELU_BEGIN_AVX2 and TAVELU_END_AVX2 (after
// its own includes, so no shared inline code is built for AVX2).
// `for_this_processor` picks once.
#pragma once

#if defined(__clang__)
#define TAVELU_BEGIN_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TAVELU_END_AVX2 _Pragma("clang attribute pop")
#else
#define TAVELU_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TAVELU_END_AVX2 _Pragma("GCC pop_options")
#endif

// AVX-512 with 16-bit lanes (F and BW), the same way.
#if defined(__clang__)
#define TAVELU_BEGIN_AVX512 \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw\"))), apply_to = function)")
#define TAVELU_END_AVX512 _Pragma("clang attribute pop")
#else
#define TAVELU_BEGIN_AVX512 _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw\")")
#define TAVELU_END_AVX512 _Pragma("GCC pop_options")
#endif

// AVX-512 with byte permutes (F, BW and VBMI), the same way.
#if defined(__clang__)
#define TAVELU_BEGIN_AVX512_VBMI \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vbmi\"))), apply_to = function)")
#define TAVELU_END_AVX512_VBMI _Pragma("clang attribute pop")
#else
#define TAVELU_BEGIN_AVX512_VBMI _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512vbmi\")")
#define TAVELU_END_AVX512_VBMI _Pragma("GCC pop_options")
#endif

namespace tavelu::support {

// Whether the processor runs the AVX-512 builds with byte permutes.
inline bool has_avx512_vbmi() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

// The AVX2 build of a kernel table when the processor has AVX2.
template <typename Kernels>
const Kernels& for_this_processor(const Kernels& baseline, const Kernels& avx2) {
  return __builtin_cpu_supports("avx2") ? avx2 : baseline;
}

// The widest of three builds the processor runs.
template <typename Kernels>
const Kernels& for_this_processor(const Kernels& baseline, const Kernels& avx2, const Kernels& avx512) {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return avx512;
  return for_this_processor(baseline, avx2);
}

}  // namespace tavelu::support
