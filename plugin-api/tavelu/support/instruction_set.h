// The one way the plugin libraries carry AVX2 code. A kernel body lives in
// `<name>.inc` inside an anonymous namespace; `<name>_baseline.cpp` includes
// it as namespace `baseline`, `<name>_avx2.cpp` as namespace `avx2` between
// TAVELU_BEGIN_AVX2 and TAVELU_END_AVX2 (after its own includes, so no
// shared inline code is built for AVX2). `for_this_processor` picks once.
#pragma once

#if defined(__clang__)
#define TAVELU_BEGIN_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TAVELU_END_AVX2 _Pragma("clang attribute pop")
#else
#define TAVELU_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TAVELU_END_AVX2 _Pragma("GCC pop_options")
#endif

namespace tavelu::support {

// The AVX2 build of a kernel table when the processor has AVX2.
template <typename Kernels>
const Kernels& for_this_processor(const Kernels& baseline, const Kernels& avx2) {
  return __builtin_cpu_supports("avx2") ? avx2 : baseline;
}

}  // namespace tavelu::support
