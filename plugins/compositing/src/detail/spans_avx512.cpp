// The span kernels compiled for AVX-512 (F and BW); chosen at run time when
// the processor has it. Normal mode gets blocks of sixteen pixels, the AVX2
// blocks' forms at twice the width, which give normal_pixel's words.
#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "detail/blend.h"
#include "detail/pixel.h"
#include "detail/spans.h"
#include "tavelu/support/instruction_set.h"

// GCC 12's AVX-512 headers leave their "undefined" vectors uninitialised
// on purpose and then warn about them where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TAVELU_BEGIN_AVX512

namespace tavelu::compositing::detail::avx512 {
namespace {

// See the AVX2 blocks: a layer is read once, so the source is asked for
// well ahead; only a hint, so it may lie past the end of the row.
constexpr std::uintptr_t kPrefetchBytes = 8192;

inline void prefetch_ahead(const std::uint32_t* pixels) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(pixels) + kPrefetchBytes), _MM_HINT_T0);
}

inline __m512i splat(std::uint32_t value) { return _mm512_set1_epi32(static_cast<int>(value)); }

// floor(x / 255) per 16-bit lane, every x below 2^16.
inline __m512i div255_words(__m512i x) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
}

// One channel of the general normal blend, min(255, floor(n / d)) with
// n = s a 255 + b w + 127 o and d = 255 o, in float lanes: every product and
// sum is an integer below 2^24, so exact. `reciprocal` lies below 1 / d by
// less than 2^-12 relatively, so the truncated estimate is the quotient or
// one less (quotients stay below 257), which the remainder mends.
inline __m512i general_channel(__m512i b, __m512i s, __m512 source_weight, __m512 backdrop_weight, __m512 bias,
                               __m512 d, __m512 reciprocal, __m512i byte_of_lane) {
  const __m512 sc = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(s, byte_of_lane));
  const __m512 bc = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(b, byte_of_lane));
  const __m512 n = _mm512_fmadd_ps(sc, source_weight, _mm512_fmadd_ps(bc, backdrop_weight, bias));
  __m512 q = _mm512_roundscale_ps(_mm512_mul_ps(n, reciprocal), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m512 r = _mm512_fnmadd_ps(q, d, n);
  q = _mm512_mask_add_ps(q, _mm512_cmp_ps_mask(r, d, _CMP_GE_OQ), q, _mm512_set1_ps(1.0f));
  return _mm512_cvttps_epi32(_mm512_min_ps(q, _mm512_set1_ps(255.0f)));
}

// The general normal blend of sixteen pixels, normal_pixel's last case.
// Lanes of the other cases may divide by 0 here; their words are not used.
[[gnu::always_inline]] inline __m512i general_block(__m512i b, __m512i s, __m512i as, __m512i ab) {
  const __m512i full = splat(255);
  const __m512i w = _mm512_mullo_epi16(ab, _mm512_sub_epi32(full, as));  // below 2^16
  const __m512i ao = _mm512_add_epi32(as, div255_words(_mm512_add_epi32(w, splat(127))));
  const __m512 result_alpha = _mm512_cvtepi32_ps(ao);
  const __m512 d = _mm512_mul_ps(result_alpha, _mm512_set1_ps(255.0f));
  const __m512 bias = _mm512_mul_ps(result_alpha, _mm512_set1_ps(127.0f));
  const __m512 source_weight = _mm512_mul_ps(_mm512_cvtepi32_ps(as), _mm512_set1_ps(255.0f));
  const __m512 backdrop_weight = _mm512_cvtepi32_ps(w);
  // The estimate within 2^-14 (the instruction's bound), lowered by 2^-13.
  const __m512 reciprocal = _mm512_mul_ps(_mm512_rcp14_ps(d), _mm512_set1_ps(1.0f - 0x1p-13f));
  // Byte `byte` of each pixel into the low byte of its lane, zeros above
  // (byte shuffles index within 128 bits, four pixels).
  const __m512i first_bytes = _mm512_broadcast_i32x4(_mm_setr_epi32(0, 4, 8, 12));
  const auto channel = [&](std::uint32_t byte) {
    return general_channel(b, s, source_weight, backdrop_weight, bias, d, reciprocal,
                           _mm512_add_epi32(first_bytes, splat(0x80808000u | byte)));
  };
  return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(ao, 24), _mm512_slli_epi32(channel(2), 16)),
                         _mm512_or_si512(_mm512_slli_epi32(channel(1), 8), channel(0)));
}

// Out of line where only some lanes are general: the block loop keeps its
// registers.
[[gnu::noinline]] __m512i normal_general(__m512i b, __m512i s, __m512i as, __m512i ab) {
  return general_block(b, s, as, ab);
}

// div255(s a + b (255 - a) + 127) per channel from the byte pairs
// (s - 128, b - 128) of `pairs` and (a, 255 - a) of `weights`, as in the
// AVX2 blocks.
inline __m512i mix_pairs(__m512i pairs, __m512i weights) {
  const __m512i sum = _mm512_add_epi16(_mm512_maddubs_epi16(weights, pairs), _mm512_set1_epi16(32640 + 127));
  return div255_words(sum);
}

inline bool all_opaque(__m512i pixels, __m512i alpha_bits) {
  return _mm512_test_epi32_mask(_mm512_andnot_si512(pixels, alpha_bits), alpha_bits) == 0;
}

// Sixteen normal-mode pixels, `as` the scaled source alphas: the AVX2
// normal_block at twice the width (every byte shuffle stays within its
// 128-bit lane, as there).
template <bool Opaque>
inline __m512i normal_block(__m512i b, __m512i s, __m512i as) {
  const __m512i alpha_bits = splat(0xFF000000u);
  const __m512i full = splat(255);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i spread_low =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  const __m512i spread_high =
      _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  const __m512i flip = _mm512_set1_epi8(static_cast<char>(0x80));
  const __m512i lifted = _mm512_xor_si512(_mm512_or_si512(s, alpha_bits), flip);
  const __m512i word = _mm512_or_si512(as, _mm512_slli_epi32(_mm512_sub_epi32(full, as), 8));
  const __m512i weights_low = _mm512_shuffle_epi8(word, spread_low);
  const __m512i weights_high = _mm512_shuffle_epi8(word, spread_high);
  if (Opaque && all_opaque(b, alpha_bits)) {
    const __m512i flipped = _mm512_xor_si512(b, flip);
    return _mm512_packus_epi16(mix_pairs(_mm512_unpacklo_epi8(lifted, flipped), weights_low),
                               mix_pairs(_mm512_unpackhi_epi8(lifted, flipped), weights_high));
  }
  const __m512i ab = _mm512_srli_epi32(b, 24);
  const __mmask16 clear_source = _mm512_cmpeq_epi32_mask(as, zero);
  const __mmask16 clear_backdrop = _mm512_cmpeq_epi32_mask(ab, zero);
  const auto easy = static_cast<__mmask16>(clear_source | _mm512_cmpeq_epi32_mask(as, full) | clear_backdrop |
                                           _mm512_cmpeq_epi32_mask(ab, full));
  // A block where every lane is general, as where translucent layers meet,
  // needs nothing of the short form.
  if (easy == 0) return general_block(b, s, as, ab);
  // Over a clear backdrop: the source colour with alpha 0 in its place.
  const __m512i under = _mm512_xor_si512(
      _mm512_mask_blend_epi32(static_cast<__mmask16>(~clear_source & clear_backdrop), b,
                              _mm512_andnot_si512(alpha_bits, s)),
      flip);
  const __m512i result = _mm512_packus_epi16(mix_pairs(_mm512_unpacklo_epi8(lifted, under), weights_low),
                                             mix_pairs(_mm512_unpackhi_epi8(lifted, under), weights_high));
  if (easy == 0xFFFFu) return result;
  return _mm512_mask_blend_epi32(easy, normal_general(b, s, as, ab), result);
}

inline __m512i load(const std::uint32_t* pixels) { return _mm512_loadu_si512(pixels); }
inline void store(std::uint32_t* pixels, __m512i value) { _mm512_storeu_si512(pixels, value); }

// The source alphas scaled by scale / 255: div255(alpha x scale).
inline __m512i scaled_alphas(__m512i s, std::uint32_t scale, __m512i scale_lanes) {
  const __m512i alpha = _mm512_srli_epi32(s, 24);
  return scale == 255 ? alpha : div255_words(_mm512_mullo_epi16(alpha, scale_lanes));
}

template <bool Opaque>
std::uint32_t normal_loop(const std::uint32_t* backdrop, const std::uint32_t* source, std::uint32_t* out,
                          std::uint32_t count, std::uint32_t scale) {
  const __m512i scale_lanes = splat(scale);
  std::uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    prefetch_ahead(source + i);
    const __m512i s = load(source + i);
    store(out + i, normal_block<Opaque>(load(backdrop + i), s, scaled_alphas(s, scale, scale_lanes)));
  }
  return i;
}

// As the AVX2 blocks decide: the opaque form where nearly every sampled
// backdrop block is opaque. Returns the pixels done, a multiple of sixteen.
std::uint32_t normal_blocks(const std::uint32_t* backdrop, const std::uint32_t* source, std::uint32_t* out,
                            std::uint32_t count, std::uint32_t scale) {
  const __m512i alpha_bits = splat(0xFF000000u);
  std::uint32_t sampled = 0;
  std::uint32_t opaque = 0;
  for (std::uint32_t at = 0; at + 16 <= count; at += 64) {
    opaque += all_opaque(load(backdrop + at), alpha_bits) ? 1u : 0u;
    ++sampled;
  }
  if (sampled > 0 && opaque * 5 >= sampled * 4) return normal_loop<true>(backdrop, source, out, count, scale);
  return normal_loop<false>(backdrop, source, out, count, scale);
}

}  // namespace
}  // namespace tavelu::compositing::detail::avx512

#define TAVELU_SPAN_NORMAL_BLOCKS normal_blocks
#define TAVELU_KERNEL_NAMESPACE avx512
#include "detail/spans.inc"
#undef TAVELU_KERNEL_NAMESPACE
#undef TAVELU_SPAN_NORMAL_BLOCKS
TAVELU_END_AVX512
