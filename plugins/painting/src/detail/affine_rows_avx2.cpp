// The bilinear row loops for AVX2: positions four at a time, and opaque
// pixels eight at a time from loaded or gathered taps in exact 32-bit
// integers.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "detail/affine_rows.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2

namespace tavelu::painting::detail::avx2 {
namespace {

// floor(u) and the 16-bit fraction of u clamped to [-16, 1e7], four lanes.
inline void floor_and_fraction(__m256d u, int32_t* x0, int32_t* fraction) {
  u = _mm256_min_pd(_mm256_max_pd(u, _mm256_set1_pd(-16.0)), _mm256_set1_pd(1.0e7));
  const __m256d floor = _mm256_floor_pd(u);
  const __m256d scaled = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(u, floor), _mm256_set1_pd(65536.0)), _mm256_set1_pd(0.5));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(x0), _mm256_cvttpd_epi32(floor));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(fraction), _mm256_cvttpd_epi32(scaled));
}

// The baseline's operations four lanes wide; the floor of a clamped
// position is exact either way.
void row_taps(const AffineInverse& m, double Y, uint32_t j0, uint32_t n, RowTaps& taps) {
  const __m256d a = _mm256_set1_pd(m.a), d = _mm256_set1_pd(m.d), c = _mm256_set1_pd(m.c), f = _mm256_set1_pd(m.f);
  const __m256d bY = _mm256_set1_pd(m.b * Y), eY = _mm256_set1_pd(m.e * Y);
  const __m256d half = _mm256_set1_pd(0.5), four = _mm256_set1_pd(4.0);
  const double X0 = static_cast<double>(j0) + 0.5;
  __m256d X = _mm256_setr_pd(X0, X0 + 1.0, X0 + 2.0, X0 + 3.0);
  for (uint32_t k = 0; k < n; k += 4, X = _mm256_add_pd(X, four)) {
    floor_and_fraction(_mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, X), bY), c), half), taps.x0 + k,
                       taps.fx + k);
    floor_and_fraction(_mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(d, X), eY), f), half), taps.y0 + k,
                       taps.fy + k);
  }
}

inline __m256d lanes_at(const double* values, uint32_t k) { return _mm256_load_pd(values + k); }

// One axis of the field's displacement: the weights on the four corners
// summed in their order.
inline __m256d displacement(const LiquifyBlock& block, uint32_t k, int axis, const __m256d (&w)[4]) {
  __m256d sum = _mm256_mul_pd(w[0], lanes_at(block.corner[axis], k));
  for (int c = 1; c < 4; ++c) sum = _mm256_add_pd(sum, _mm256_mul_pd(w[c], lanes_at(block.corner[2 * c + axis], k)));
  return sum;
}

// The weights (1 - fx)(1 - fy), fx (1 - fy), (1 - fx) fy, fx fy, four lanes
// at a time.
void liquify_taps(const LiquifyBlock& block, double fraction_y, double centre_y, uint32_t n, RowTaps& taps) {
  const __m256d fy = _mm256_set1_pd(fraction_y), ry = _mm256_set1_pd(1 - fraction_y);
  const __m256d cy = _mm256_set1_pd(centre_y), half = _mm256_set1_pd(0.5);
  for (uint32_t k = 0; k < n; k += 4) {
    const __m256d fx = lanes_at(block.fraction, k), rx = lanes_at(block.rest, k);
    const __m256d w[4] = {_mm256_mul_pd(rx, ry), _mm256_mul_pd(fx, ry), _mm256_mul_pd(rx, fy), _mm256_mul_pd(fx, fy)};
    floor_and_fraction(_mm256_sub_pd(_mm256_add_pd(lanes_at(block.centre, k), displacement(block, k, 0, w)), half),
                       taps.x0 + k, taps.fx + k);
    floor_and_fraction(_mm256_sub_pd(_mm256_add_pd(cy, displacement(block, k, 1, w)), half), taps.y0 + k,
                       taps.fy + k);
  }
}

// first << 16 + fraction (second - first): the mix (65536 - fraction) first +
// fraction second.
inline __m256i mix(__m256i first, __m256i second, __m256i fraction) {
  return _mm256_add_epi32(_mm256_slli_epi32(first, 16), _mm256_mullo_epi32(fraction, _mm256_sub_epi32(second, first)));
}

// (p >> shift) & 255 in one byte shuffle.
inline __m256i channel(__m256i p, int shift) {
  const auto b = static_cast<char>(shift / 8), z = static_cast<char>(0x80);
  const auto b1 = static_cast<char>(b + 4), b2 = static_cast<char>(b + 8), b3 = static_cast<char>(b + 12);
  const __m256i from = _mm256_setr_epi8(b, z, z, z, b1, z, z, z, b2, z, z, z, b3, z, z, z,  //
                                        b, z, z, z, b1, z, z, z, b2, z, z, z, b3, z, z, z);
  return _mm256_shuffle_epi8(p, from);
}

// The row fractions of eight lanes, fy and 65536 - fy, as the even lanes
// of 64-bit products take them and the odd lanes.
struct RowWeights {
  __m256i below, above, below_odd, above_odd;
};

inline RowWeights row_weights(__m256i fy) {
  const __m256i cy = _mm256_sub_epi32(_mm256_set1_epi32(65536), fy);
  return RowWeights{fy, cy, _mm256_srli_epi64(fy, 32), _mm256_srli_epi64(cy, 32)};
}

// One channel of eight opaque pixels: with T and B the row sums
// cx c0 + fx c1 and cx c2 + fx c3 (below 2^24), the result
// (cy T + fy B + 2^31) >> 32 from exact 64-bit products, the even lanes'
// and the odd lanes' apart.
inline __m256i opaque_channel(__m256i p0, __m256i p1, __m256i p2, __m256i p3, __m256i fx, const RowWeights& w,
                              int shift) {
  const __m256i half = _mm256_set1_epi64x(int64_t{1} << 31);
  const __m256i top = mix(channel(p0, shift), channel(p1, shift), fx);
  const __m256i bottom = mix(channel(p2, shift), channel(p3, shift), fx);
  const __m256i even =
      _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(top, w.above), _mm256_mul_epu32(bottom, w.below)), half);
  const __m256i odd = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(top, 32), w.above_odd),
                                                        _mm256_mul_epu32(_mm256_srli_epi64(bottom, 32), w.below_odd)),
                                       half);
  const __m256i value = _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA);
  return _mm256_slli_epi32(value, shift);
}

inline __m256i row_part(const uint32_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

// Permutes use the indices' low three bits: lanes 8 and on come from `high`.
inline __m256i pick(__m256i low, __m256i high, __m256i index, __m256i from_high) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, index), _mm256_permutevar8x32_epi32(high, index),
                            from_high);
}

// The taps of eight lanes whose top-left taps lie in lane 0's row, at most
// 14 columns to the right of its own, with every tap inside src: from two
// loads of each of the two rows and lane permutes, as smooth maps mostly
// give them and far cheaper than gathers. False, reading nothing, otherwise.
inline bool near_taps(const Grid<uint32_t>& src, __m256i x0, __m256i y0, __m256i& p0, __m256i& p1, __m256i& p2,
                      __m256i& p3) {
  const int first_x = _mm_cvtsi128_si32(_mm256_castsi256_si128(x0));
  const int first_y = _mm_cvtsi128_si32(_mm256_castsi256_si128(y0));
  if (first_x < 0 || int64_t{first_x} + 16 > src.width || first_y < 0 || int64_t{first_y} + 2 > src.height)
    return false;
  const __m256i offset = _mm256_sub_epi32(x0, _mm256_set1_epi32(first_x));
  const __m256i fits = _mm256_and_si256(_mm256_cmpeq_epi32(y0, _mm256_set1_epi32(first_y)),
                                        _mm256_cmpeq_epi32(_mm256_min_epu32(offset, _mm256_set1_epi32(14)), offset));
  if (_mm256_movemask_ps(_mm256_castsi256_ps(fits)) != 0xFF) return false;
  const uint32_t* top = src.data + static_cast<uint64_t>(first_y) * src.stride + static_cast<uint64_t>(first_x);
  const uint32_t* bottom = top + src.stride;
  const __m256i next = _mm256_add_epi32(offset, _mm256_set1_epi32(1));
  const __m256i seven = _mm256_set1_epi32(7);
  const __m256i far = _mm256_cmpgt_epi32(offset, seven), next_far = _mm256_cmpgt_epi32(next, seven);
  const __m256i top_low = row_part(top), top_high = row_part(top + 8);
  const __m256i bottom_low = row_part(bottom), bottom_high = row_part(bottom + 8);
  p0 = pick(top_low, top_high, offset, far);
  p1 = pick(top_low, top_high, next, next_far);
  p2 = pick(bottom_low, bottom_high, offset, far);
  p3 = pick(bottom_low, bottom_high, next, next_far);
  return true;
}

uint32_t mix_opaque(const Grid<uint32_t>& src, const RowTaps& taps, uint32_t n, uint32_t* out, uint8_t* left) {
  const __m256i none = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
  const __m256i last_x = _mm256_set1_epi32(static_cast<int>(src.width) - 1);
  const __m256i last_y = _mm256_set1_epi32(static_cast<int>(src.height) - 1);
  const __m256i stride = _mm256_set1_epi32(static_cast<int>(src.stride));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const int* base = reinterpret_cast<const int*>(src.data);
  uint32_t count = 0;
  for (uint32_t k = 0; k < n; k += 8) {
    const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps.x0 + k));
    const __m256i y0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps.y0 + k));
    __m256i p0, p1, p2, p3;
    if (n - k < 8 || !near_taps(src, x0, y0, p0, p1, p2, p3)) {
      const __m256i in_row = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(n - k)), lanes);
      const __m256i inside = _mm256_and_si256(
          _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(x0, none), _mm256_cmpgt_epi32(last_x, x0)),
                           _mm256_and_si256(_mm256_cmpgt_epi32(y0, none), _mm256_cmpgt_epi32(last_y, y0))),
          in_row);
      // Below 2^24 for every inside lane; the others are not read.
      const __m256i top = _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), x0);
      const __m256i bottom = _mm256_add_epi32(top, stride);
      p0 = _mm256_mask_i32gather_epi32(zero, base, top, inside, 4);
      p1 = _mm256_mask_i32gather_epi32(zero, base + 1, top, inside, 4);
      p2 = _mm256_mask_i32gather_epi32(zero, base, bottom, inside, 4);
      p3 = _mm256_mask_i32gather_epi32(zero, base + 1, bottom, inside, 4);
    }
    const __m256i all = _mm256_and_si256(_mm256_and_si256(p0, p1), _mm256_and_si256(p2, p3));
    const __m256i good = _mm256_cmpeq_epi32(_mm256_and_si256(all, opaque), opaque);
    const auto mask = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(good)));
    const uint32_t end = std::min(8u, n - k);
    if (mask != 0) {
      const __m256i fx = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps.fx + k));
      const RowWeights w = row_weights(_mm256_load_si256(reinterpret_cast<const __m256i*>(taps.fy + k)));
      __m256i result = opaque;
      for (int shift : {0, 8, 16}) result = _mm256_or_si256(result, opaque_channel(p0, p1, p2, p3, fx, w, shift));
      if (mask == 0xFF) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), result);
        continue;
      }
      alignas(32) uint32_t words[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(words), result);
      for (uint32_t lane = 0; lane < end; ++lane)
        if (mask >> lane & 1) out[k + lane] = words[lane];
    }
    for (uint32_t lane = 0; lane < end; ++lane)
      if (!(mask >> lane & 1)) left[count++] = static_cast<uint8_t>(k + lane);
  }
  return count;
}

}  // namespace

const AffineRowKernels& affine_row_kernels() {
  static constexpr AffineRowKernels kernels{row_taps, mix_opaque, liquify_taps};
  return kernels;
}

}  // namespace tavelu::painting::detail::avx2

TAVELU_END_AVX2
