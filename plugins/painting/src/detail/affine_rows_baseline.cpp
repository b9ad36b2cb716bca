// The bilinear row loops in SSE2, which every x86-64 processor has.
#include <emmintrin.h>

#include <cstdint>

#include "detail/affine_rows.h"
#include "tavelu/support/instruction_set.h"

namespace tavelu::painting::detail {
namespace baseline {
namespace {

// Two pixels at a time, the same IEEE operations in the same order as the
// per-pixel map and bilinear_taps.
void row_taps(const AffineInverse& m, double Y, uint32_t j0, uint32_t n, RowTaps& taps) {
  const __m128d a = _mm_set1_pd(m.a), d = _mm_set1_pd(m.d), c = _mm_set1_pd(m.c), f = _mm_set1_pd(m.f);
  const __m128d bY = _mm_set1_pd(m.b * Y), eY = _mm_set1_pd(m.e * Y);
  const __m128d half = _mm_set1_pd(0.5), low = _mm_set1_pd(-16.0), high = _mm_set1_pd(1.0e7);
  const __m128d scale = _mm_set1_pd(65536.0), two = _mm_set1_pd(2.0);
  auto floor_and_fraction = [&](__m128d u, int32_t* x0, int32_t* fraction) {
    u = _mm_min_pd(_mm_max_pd(u, low), high);
    const __m128i toward_zero = _mm_cvttpd_epi32(u);
    const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(toward_zero), u);
    const __m128i floor = _mm_add_epi32(toward_zero, _mm_shuffle_epi32(_mm_castpd_si128(above), 0x08));
    const __m128i frac = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(u, _mm_cvtepi32_pd(floor)), scale), half));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(x0), floor);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(fraction), frac);
  };
  // Pixel centres j + 0.5 are exact, and so is each step of 2.
  const double X0 = static_cast<double>(j0) + 0.5;
  __m128d X = _mm_set_pd(X0 + 1.0, X0);
  for (uint32_t k = 0; k < n; k += 2, X = _mm_add_pd(X, two)) {
    floor_and_fraction(_mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(a, X), bY), c), half), taps.x0 + k, taps.fx + k);
    floor_and_fraction(_mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(d, X), eY), f), half), taps.y0 + k, taps.fy + k);
  }
}

// One pixel at a time, as LiquifyField::sample_at and bilinear_taps, with
// positions clamped as row_taps clamps them.
void liquify_taps(const LiquifyBlock& block, double fraction_y, double centre_y, uint32_t n, RowTaps& taps) {
  const double fy = fraction_y, ry = 1 - fraction_y;
  auto floor_and_fraction = [](double u, int32_t& x0, int32_t& fraction) {
    u = u > -16.0 ? (u < 1.0e7 ? u : 1.0e7) : -16.0;  // NaN too goes to -16
    auto floor = static_cast<int32_t>(u);
    floor -= static_cast<double>(floor) > u ? 1 : 0;
    x0 = floor;
    fraction = static_cast<int32_t>((u - static_cast<double>(floor)) * 65536.0 + 0.5);
  };
  for (uint32_t k = 0; k < n; ++k) {
    const double fx = block.fraction[k], rx = block.rest[k];
    const double w00 = rx * ry, w10 = fx * ry, w01 = rx * fy, w11 = fx * fy;
    auto displacement = [&](int axis) {
      return w00 * block.corner[axis][k] + w10 * block.corner[2 + axis][k] + w01 * block.corner[4 + axis][k] +
             w11 * block.corner[6 + axis][k];
    };
    floor_and_fraction(block.centre[k] + displacement(0) - 0.5, taps.x0[k], taps.fx[k]);
    floor_and_fraction(centre_y + displacement(1) - 0.5, taps.y0[k], taps.fy[k]);
  }
}

// Leaves every pixel to the caller's per-pixel mix.
uint32_t mix_opaque(const Grid<uint32_t>&, const RowTaps&, uint32_t n, uint32_t*, uint8_t* left) {
  for (uint32_t k = 0; k < n; ++k) left[k] = static_cast<uint8_t>(k);
  return n;
}

}  // namespace

const AffineRowKernels& affine_row_kernels() {
  static constexpr AffineRowKernels kernels{row_taps, mix_opaque, liquify_taps};
  return kernels;
}

}  // namespace baseline

const AffineRowKernels& affine_row_kernels() {
  static const AffineRowKernels& chosen =
      support::for_this_processor(baseline::affine_row_kernels(), avx2::affine_row_kernels());
  return chosen;
}

}  // namespace tavelu::painting::detail
