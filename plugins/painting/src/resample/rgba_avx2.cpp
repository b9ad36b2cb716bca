// The separable RGBA pass for AVX2, columns first: the alpha-weighted
// channels of a destination row's source rows summed down each source
// column in 32 bits, then the column taps of every destination pixel in f64.
// Every sum is an exact integer (see the bounds below), so the order of the
// additions does not change a result.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "detail/resample.h"
#include "tavelu/support/instruction_set.h"

TAVELU_BEGIN_AVX2

namespace tavelu::painting::detail::avx2 {
namespace {

// Source columns summed per block, so a block's sums stay in L1.
constexpr uint32_t kColumnBlock = 512;

// Source rows added in one pass over the sums.
constexpr uint32_t kRowGroup = 4;

inline __m256i weighted_pair(const uint32_t* s, __m256i weight) {
  const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)));
  const __m256i factors = _mm256_blend_epi32(v, _mm256_set1_epi32(1), 0x88);
  // Both factors below 2^8: the 16-bit product is the whole product.
  return _mm256_mullo_epi32(_mm256_mullo_epi16(factors, _mm256_shuffle_epi32(v, 0xFF)), weight);
}

// alpha * (blue, green, red, 1) of the pixels [0, count) of up to kRowGroup
// rows, each weighted by its w, stored (first group) or added into sums,
// four 32-bit lanes per pixel. Each lane is below y.total * 65025 <=
// 8192 * 65025 < 2^31.
void add_rows(const uint32_t* const* rows, const int32_t* w, uint32_t group, uint32_t count, bool first,
              int32_t* sums) {
  __m256i weight[kRowGroup];
  for (uint32_t r = 0; r < group; ++r) weight[r] = _mm256_set1_epi32(w[r]);
  uint32_t c = 0;
  for (; c + 2 <= count; c += 2) {
    __m256i sum = weighted_pair(rows[0] + c, weight[0]);
    for (uint32_t r = 1; r < group; ++r) sum = _mm256_add_epi32(sum, weighted_pair(rows[r] + c, weight[r]));
    auto* out = reinterpret_cast<__m256i*>(sums + 4 * c);
    _mm256_storeu_si256(out, first ? sum : _mm256_add_epi32(_mm256_loadu_si256(out), sum));
  }
  if (c < count) {
    for (uint32_t lane = 0; lane < 4; ++lane) {
      int32_t v = first ? 0 : sums[4 * c + lane];
      for (uint32_t r = 0; r < group; ++r) {
        const uint32_t p = rows[r][c], a = p >> 24;
        const uint32_t factor = lane == 3 ? 1 : (p >> (8 * lane)) & 0xFF;
        v += static_cast<int32_t>(a * factor) * w[r];
      }
      sums[4 * c + lane] = v;
    }
  }
}

// The destination pixel of the tap sums (b, g, r, A) over the taps' total U:
// alpha (A + U / 2) / U, then each channel (C + A / 2) / A, or 0 when the
// alpha is. The sums are below U * 65025 <= 2^26 * 65025 < 2^53, exact in
// f64; a quotient below 256 whose divisor is below 2^34 lies at least
// 2^-42 of itself from the next integer, far more than an f64 rounding, so
// the truncated IEEE quotient is the floor.
inline uint32_t finish(__m256d sums, __m256d total, __m256d half_total) {
  const __m256d alpha = _mm256_permute4x64_pd(sums, 0xFF);
  const __m256d half_alpha = _mm256_floor_pd(_mm256_mul_pd(alpha, _mm256_set1_pd(0.5)));
  const __m256d numerator = _mm256_blend_pd(_mm256_add_pd(sums, half_alpha), _mm256_add_pd(sums, half_total), 0x8);
  const __m256d divisor = _mm256_blend_pd(alpha, total, 0x8);
  const __m128i q = _mm256_cvttpd_epi32(_mm256_div_pd(numerator, divisor));
  if (_mm_extract_epi32(q, 3) == 0) return 0;
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(q, q), q)));
}

void separable_rgba(const AxisTaps& x, const AxisTaps& y, const PlaneRef<const uint32_t>& src,
                    const PlaneRef<uint32_t>& dst) {
  const uint32_t width = src.width;
  std::vector<int32_t> sums(4 * size_t{width});
  const std::vector<double> wx(x.weight.begin(), x.weight.end());
  const double U = static_cast<double>(x.total * y.total);
  const __m256d total = _mm256_set1_pd(U), half_total = _mm256_set1_pd(static_cast<double>(x.total * y.total / 2));
  for (uint32_t i = 0; i < dst.height; ++i) {
    for (uint32_t c0 = 0; c0 < width; c0 += kColumnBlock) {
      const uint32_t count = std::min(kColumnBlock, width - c0);
      for (uint32_t k = y.start[i]; k < y.start[i + 1]; k += kRowGroup) {
        const uint32_t group = std::min(kRowGroup, y.start[i + 1] - k);
        const uint32_t* rows[kRowGroup];
        int32_t w[kRowGroup];
        for (uint32_t r = 0; r < group; ++r) {
          rows[r] = src.data + uint64_t{y.index[k + r]} * src.stride + c0;
          w[r] = static_cast<int32_t>(y.weight[k + r]);
        }
        add_rows(rows, w, group, count, k == y.start[i], sums.data() + 4 * size_t{c0});
      }
    }
    uint32_t* d = dst.data + uint64_t{i} * dst.stride;
    for (uint32_t j = 0; j < dst.width; ++j) {
      __m256d acc = _mm256_setzero_pd();
      for (uint32_t k = x.start[j]; k < x.start[j + 1]; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums.data() + 4 * size_t{x.index[k]}));
        acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_cvtepi32_pd(v), _mm256_set1_pd(wx[k])));
      }
      d[j] = finish(acc, total, half_total);
    }
  }
}

}  // namespace

const ResampleKernels& resample_kernels() {
  static constexpr ResampleKernels kernels{separable_rgba};
  return kernels;
}

}  // namespace tavelu::painting::detail::avx2

TAVELU_END_AVX2
