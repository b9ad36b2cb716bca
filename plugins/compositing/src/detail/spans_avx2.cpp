// The same span kernels compiled for AVX2; chosen at run time when the
// processor has it. Normal mode, the layer stack's common blend, also gets a
// loop over blocks of eight pixels that gives normal_pixel's words.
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

// How far ahead in the source the block loop asks for cache lines: a layer
// is read once, and the hardware alone does not run far enough ahead. The
// address is only a hint, so it may lie past the end of the row.
constexpr std::uintptr_t kPrefetchBytes = 8192;

inline void prefetch_ahead(const std::uint32_t* pixels) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(pixels) + kPrefetchBytes), _MM_HINT_T0);
}

// floor(x / 255) per 16-bit lane, every x below 2^16.
inline __m256i div255_words(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// floor(n / d) per lane for n below 2^24 and d from 255 to 65025: the float
// estimate n times the approximate reciprocal is within 0.1 of the
// quotient, so its truncation is off by at most one, which one integer step
// mends. The words do not depend on how the reciprocal is approximated.
inline __m256i divide_lanes(__m256i n, __m256i d, __m256 reciprocal) {
  __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), reciprocal));
  const __m256i r = _mm256_sub_epi32(n, _mm256_mullo_epi32(q, d));
  q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_setzero_si256(), r));
  return _mm256_sub_epi32(q, _mm256_cmpgt_epi32(r, _mm256_sub_epi32(d, _mm256_set1_epi32(1))));
}

// One channel of the general normal blend: (s a 255 + b w + 127 o) / (255 o),
// limited to 255.
inline __m256i general_channel(__m256i b, __m256i s, __m256i as, __m256i w, __m256i bias_ao, __m256i d,
                               __m256 reciprocal, int shift) {
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  const __m256i sc = _mm256_and_si256(_mm256_srli_epi32(s, shift), low_byte);
  const __m256i bc = _mm256_and_si256(_mm256_srli_epi32(b, shift), low_byte);
  const __m256i sa = _mm256_mullo_epi16(sc, as);  // below 2^16
  const __m256i n = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(sa, 8), sa), _mm256_mullo_epi32(bc, w)), bias_ao);
  return _mm256_min_epu32(divide_lanes(n, d, reciprocal), _mm256_set1_epi32(255));
}

// The general normal blend of eight pixels, normal_pixel's last case. Out of
// line: the block loop keeps its registers. Lanes of the other cases may
// divide by 0 here; their words are not used.
[[gnu::noinline]] __m256i normal_general(__m256i b, __m256i s, __m256i as, __m256i ab) {
  const __m256i full = _mm256_set1_epi32(255);
  const __m256i bias = _mm256_set1_epi32(127);
  const __m256i w = _mm256_mullo_epi16(ab, _mm256_sub_epi32(full, as));  // below 2^16
  const __m256i ao = _mm256_add_epi32(as, div255_words(_mm256_add_epi32(w, bias)));
  const __m256i d = _mm256_mullo_epi16(ao, full);  // below 2^16
  const __m256 reciprocal = _mm256_rcp_ps(_mm256_cvtepi32_ps(d));
  const __m256i bias_ao = _mm256_mullo_epi16(ao, bias);  // below 2^16
  const __m256i red = general_channel(b, s, as, w, bias_ao, d, reciprocal, 16);
  const __m256i green = general_channel(b, s, as, w, bias_ao, d, reciprocal, 8);
  const __m256i blue = general_channel(b, s, as, w, bias_ao, d, reciprocal, 0);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ao, 24), _mm256_slli_epi32(red, 16)),
                         _mm256_or_si256(_mm256_slli_epi32(green, 8), blue));
}

// div255(s a + b (255 - a) + 127) per channel of four pixels from the byte
// pairs (s - 128, b - 128) of `pairs` and (a, 255 - a) of `weights`: the
// pair products summed in 16 bits are s a + b (255 - a) - 32640, which lies
// within the signed range, so nothing saturates.
inline __m256i mix_pairs(__m256i pairs, __m256i weights) {
  const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(weights, pairs), _mm256_set1_epi16(32640 + 127));
  return div255_words(sum);
}

// Eight normal-mode pixels without a branch on the pixels, `as` the scaled
// source alphas. Every channel is div255(s a + b (255 - a) + 127) and the
// alpha a + div255((255 - a) b_alpha + 127): that is normal_pixel wherever
// the source is clear or opaque or the backdrop opaque, and, with the
// backdrop colour replaced by the source's, where the backdrop is clear.
// Lanes with a partial source over a partial backdrop, rarer, take the
// general form. With `Opaque`, a block whose backdrop is opaque takes the
// shorter form that is left then, at the price of a branch.
template <bool Opaque>
inline __m256i normal_block(__m256i b, __m256i s, __m256i as) {
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i full = _mm256_set1_epi32(255);
  const __m256i zero = _mm256_setzero_si256();
  // Each pixel's low word, from its 32-bit lane, into the four 16-bit lanes
  // of that pixel after an unpack of the low or high pixels.
  const __m256i spread_low =
      _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i spread_high = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8,
                                               9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  // With the source alpha byte raised to 255 the alpha lane works out
  // div255(255 a + b_alpha (255 - a) + 127), the result alpha.
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i lifted = _mm256_xor_si256(_mm256_or_si256(s, alpha_bits), flip);
  // (a, 255 - a) in the two bytes of each pixel's low word, then spread to
  // the pixel's four channel pairs.
  const __m256i word = _mm256_or_si256(as, _mm256_slli_epi32(_mm256_sub_epi32(full, as), 8));
  const __m256i weights_low = _mm256_shuffle_epi8(word, spread_low);
  const __m256i weights_high = _mm256_shuffle_epi8(word, spread_high);
  if (Opaque && _mm256_testc_si256(b, alpha_bits)) {
    // An opaque backdrop stays opaque; no lane is clear or general.
    const __m256i flipped = _mm256_xor_si256(b, flip);
    return _mm256_packus_epi16(mix_pairs(_mm256_unpacklo_epi8(lifted, flipped), weights_low),
                               mix_pairs(_mm256_unpackhi_epi8(lifted, flipped), weights_high));
  }
  const __m256i ab = _mm256_srli_epi32(b, 24);
  const __m256i clear_source = _mm256_cmpeq_epi32(as, zero);
  const __m256i clear_backdrop = _mm256_cmpeq_epi32(ab, zero);
  const __m256i easy = _mm256_or_si256(_mm256_or_si256(clear_source, _mm256_cmpeq_epi32(as, full)),
                                       _mm256_or_si256(clear_backdrop, _mm256_cmpeq_epi32(ab, full)));
  // A block where every lane is general, as where translucent layers meet,
  // needs nothing of the short form.
  if (_mm256_testz_si256(easy, easy)) return normal_general(b, s, as, ab);
  // Over a clear backdrop: the source colour with alpha 0 in its place.
  const __m256i under = _mm256_xor_si256(
      _mm256_blendv_epi8(b, _mm256_andnot_si256(alpha_bits, s), _mm256_andnot_si256(clear_source, clear_backdrop)),
      flip);
  const __m256i result = _mm256_packus_epi16(mix_pairs(_mm256_unpacklo_epi8(lifted, under), weights_low),
                                             mix_pairs(_mm256_unpackhi_epi8(lifted, under), weights_high));
  if (_mm256_testc_si256(easy, _mm256_cmpeq_epi32(zero, zero))) return result;
  return _mm256_blendv_epi8(normal_general(b, s, as, ab), result, easy);
}

inline __m256i load(const std::uint32_t* pixels) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)); }
inline void store(std::uint32_t* pixels, __m256i value) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), value); }

// The source alphas scaled by scale / 255: div255(alpha x scale), whose
// product is below 2^16 with the high words 0.
inline __m256i scaled_alphas(__m256i s, std::uint32_t scale, __m256i scale_lanes) {
  const __m256i alpha = _mm256_srli_epi32(s, 24);
  return scale == 255 ? alpha : div255_words(_mm256_mullo_epi16(alpha, scale_lanes));
}

template <bool Opaque>
std::uint32_t normal_loop(const std::uint32_t* backdrop, const std::uint32_t* source, std::uint32_t* out,
                          std::uint32_t count, std::uint32_t scale) {
  const __m256i scale_lanes = _mm256_set1_epi32(static_cast<int>(scale));
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    prefetch_ahead(source + i);
    const __m256i s = load(source + i);
    store(out + i, normal_block<Opaque>(load(backdrop + i), s, scaled_alphas(s, scale, scale_lanes)));
  }
  return i;
}

// The normal blend in blocks of eight pixels. Where nearly every backdrop
// block is opaque (the upper layers of a stack) the branch to the opaque form
// is all but always right and pays; elsewhere its misses cost more than the
// form saves. Every eighth block decides. Returns the pixels done, a
// multiple of eight.
std::uint32_t normal_blocks(const std::uint32_t* backdrop, const std::uint32_t* source, std::uint32_t* out,
                            std::uint32_t count, std::uint32_t scale) {
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::uint32_t sampled = 0;
  std::uint32_t opaque = 0;
  for (std::uint32_t at = 0; at + 8 <= count; at += 64) {
    opaque += static_cast<std::uint32_t>(_mm256_testc_si256(load(backdrop + at), alpha_bits));
    ++sampled;
  }
  if (sampled > 0 && opaque * 5 >= sampled * 4) return normal_loop<true>(backdrop, source, out, count, scale);
  return normal_loop<false>(backdrop, source, out, count, scale);
}

}  // namespace
}  // namespace tavelu::compositing::detail::avx2

#define TAVELU_SPAN_NORMAL_BLOCKS normal_blocks
#define TAVELU_KERNEL_NAMESPACE avx2
#include "detail/spans.inc"
#undef TAVELU_KERNEL_NAMESPACE
#undef TAVELU_SPAN_NORMAL_BLOCKS
TAVELU_END_AVX2
