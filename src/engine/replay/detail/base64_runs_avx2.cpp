// Base64 runs in AVX2: each character's class and value from two nibble
// lookups, then four 6-bit values per 32-bit lane packed into three bytes.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engine/replay/detail/base64_runs.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2

namespace tavelu::engine::replay::detail {

std::size_t decode_base64_runs_avx2(const unsigned char* text, std::size_t size, std::uint8_t* out,
                                    std::size_t room) {
  // A bit set in both lookups marks a character outside the alphabet.
  const __m256i by_low_nibble = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                                 0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i by_high_nibble = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                                  0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08,
                                                  0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  // What to add to a character for its value, by its high nibble ("/" apart).
  const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                           -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  const __m256i pair_weights = _mm256_set1_epi32(0x01400140);
  const __m256i word_weights = _mm256_set1_epi32(0x00011000);
  const __m256i high_byte_first = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                                   5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t at = 0;
  std::size_t written = 0;
  while (at + 32 <= size && written + 32 <= room) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(chars, 4), low_nibble);
    const __m256i low = _mm256_and_si256(chars, low_nibble);
    if (!_mm256_testz_si256(_mm256_shuffle_epi8(by_low_nibble, low), _mm256_shuffle_epi8(by_high_nibble, high))) break;
    const __m256i offset = _mm256_shuffle_epi8(offsets, _mm256_add_epi8(_mm256_cmpeq_epi8(chars, slash), high));
    const __m256i values = _mm256_add_epi8(chars, offset);
    // a << 6 | b and c << 6 | d, then (a b) << 12 | (c d): 24 bits per lane.
    const __m256i words = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pair_weights), word_weights);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, high_byte_first), together);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + written), bytes);
    at += 32;
    written += 24;
  }
  return at;
}

}  // namespace tavelu::engine::replay::detail

TAVELU_END_AVX2
