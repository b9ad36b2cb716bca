/*
 * Uses the AVX2 decoder where the processor has it; elsewhere 0 leaves all the text to the caller.
 */
#include "engine/replay/detail/base64_runs.h"

namespace tavelu::engine::replay::detail {

std::size_t decode_base64_runs(const unsigned char* text, std::size_t size, std::uint8_t* out, std::size_t room) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? decode_base64_runs_avx2(text, size, out, room) : 0;
}

}  // namespace tavelu::engine::replay::detail
