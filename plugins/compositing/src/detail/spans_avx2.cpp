// The same span kernels compiled for AVX2; chosen at run time when the
// processor has it. Normal mode over an opaque backdrop, the most common
// blend, also gets a 16-bit-lane loop.
#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2

namespace tavelu::compositing::detail::avx2 {
namespace {

// floor(x / 255) per 16-bit lane for x < 65535.
inline __m256i div255_lanes(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// Four pixels widened to 16-bit lanes: C = div255(s * a + b * (255 - a) + 127)
// with a = div255(source alpha * scale); the alpha lane comes out as 255.
inline __m256i normal_lanes(__m256i backdrop, __m256i source, __m256i scale) {
  const __m256i alpha_shuffle = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i bias = _mm256_set1_epi16(127);
  const __m256i alpha = div255_lanes(_mm256_mullo_epi16(_mm256_shuffle_epi8(source, alpha_shuffle), scale));
  const __m256i keep = _mm256_sub_epi16(full, alpha);
  const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(source, alpha), _mm256_mullo_epi16(backdrop, keep)), bias);
  return div255_lanes(sum);
}

std::uint32_t opaque_normal(const std::uint32_t* backdrop, const std::uint32_t* source, std::uint32_t* out,
                            std::uint32_t count, std::uint32_t scale) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i scale_lanes = _mm256_set1_epi16(static_cast<short>(scale));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backdrop + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i low = normal_lanes(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(s, zero), scale_lanes);
    const __m256i high = normal_lanes(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(s, zero), scale_lanes);
    const __m256i packed = _mm256_or_si256(_mm256_packus_epi16(low, high), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  return i;
}

}  // namespace
}  // namespace tavelu::compositing::detail::avx2

#define TAVELU_SPAN_OPAQUE_NORMAL opaque_normal
#define TAVELU_KERNEL_NAMESPACE avx2
#include "detail/spans.inc"
#undef TAVELU_KERNEL_NAMESPACE
#undef TAVELU_SPAN_OPAQUE_NORMAL
TAVELU_END_AVX2
