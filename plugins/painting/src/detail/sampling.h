// The pixel samplers of the affine renderer, shared with liquify: nearest,
// and bilinear with 16-bit fractions whose colour is weighted by alpha.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "detail/pixel_rules.h"

namespace tavelu::painting::detail {

// A plane of elements T with its geometry.
template <class T>
struct Grid {
  const T* data;
  uint32_t width, height, stride;
  T at(int64_t x, int64_t y) const { return data[static_cast<uint64_t>(y) * stride + static_cast<uint64_t>(x)]; }
  bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// floor(v) as an integer, for positions checked to lie near a plane; far
// and non-finite positions map to a sentinel outside every plane.
inline int64_t floor_index(double v) {
  if (!(v > -16.0 && v < 1.0e7)) return -16;
  const auto toward_zero = static_cast<int64_t>(v);
  return toward_zero - (static_cast<double>(toward_zero) > v ? 1 : 0);
}

// Bilinear taps at (sx, sy): top-left (x0, y0) and 16-bit fractions; a
// fraction may reach 65536 just below the next pixel.
struct Taps {
  int64_t x0, y0;
  uint64_t fx, fy;
};

// Taps whose top-left lies at floor(u), floor(v).
inline Taps taps_at(double u, double v) {
  Taps t{floor_index(u), floor_index(v), 0, 0};
  if (t.x0 == -16 || t.y0 == -16) return t;
  // Both are at least 0.5, so truncation is the floor.
  t.fx = static_cast<uint64_t>((u - static_cast<double>(t.x0)) * 65536.0 + 0.5);
  t.fy = static_cast<uint64_t>((v - static_cast<double>(t.y0)) * 65536.0 + 0.5);
  return t;
}

// Taps around the pixel centres nearest to the position (sx, sy).
inline Taps bilinear_taps(double sx, double sy) { return taps_at(sx - 0.5, sy - 0.5); }

inline uint32_t nearest_rgba(const Grid<uint32_t>& src, double sx, double sy) {
  const int64_t x = floor_index(sx), y = floor_index(sy);
  return src.inside(x, y) ? src.at(x, y) : 0;
}

// No selection: every tap as it is. With a selection of the source's size,
// every tap is first weighted by the selection at its position.
struct NoSelection {
  uint32_t operator()(uint32_t p, int64_t, int64_t) const { return p; }
};
struct SelectedPart {
  Grid<uint8_t> selection;
  uint32_t operator()(uint32_t p, int64_t x, int64_t y) const { return lift_selected(p, selection.at(x, y)); }
};

// Opaque taps: W = 255 * 2^32 cancels out of every channel, which is
// (cy (cx c0 + ux c1) + uy (cx c2 + ux c3) + 2^31) >> 32. In SSE2: the row
// sums by 16-bit multiply-adds on the weights split at bit 8, the rest in
// f64, where every value is an integer below 2^53 and so exact.
[[gnu::always_inline]] inline uint32_t mix_opaque_rows(uint64_t top_pair, uint64_t bottom_pair, uint32_t cx,
                                                       uint32_t ux, uint64_t cy, uint64_t uy) {
  const __m128i zero = _mm_setzero_si128();
  auto lanes = [&](uint64_t pair) {  // b0 b1 g0 g1 r0 r1 a0 a1 as 16-bit lanes
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(pair));
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, _mm_srli_si128(v, 4)), zero);
  };
  const __m128i high = _mm_set1_epi32(static_cast<int>((ux >> 8) << 16 | (cx >> 8)));
  const __m128i low = _mm_set1_epi32(static_cast<int>((ux & 0xFF) << 16 | (cx & 0xFF)));
  auto row_sum = [&](__m128i v) {
    return _mm_add_epi32(_mm_slli_epi32(_mm_madd_epi16(v, high), 8), _mm_madd_epi16(v, low));
  };
  const __m128i top = row_sum(lanes(top_pair)), bottom = row_sum(lanes(bottom_pair));
  const __m128d wy0 = _mm_set1_pd(static_cast<double>(cy)), wy1 = _mm_set1_pd(static_cast<double>(uy));
  const __m128d bias = _mm_set1_pd(2147483648.0), scale = _mm_set1_pd(1.0 / 4294967296.0);
  auto blend = [&](__m128i t, __m128i b) {
    const __m128d sum =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(wy0, _mm_cvtepi32_pd(t)), _mm_mul_pd(wy1, _mm_cvtepi32_pd(b))), bias);
    return _mm_cvttpd_epi32(_mm_mul_pd(sum, scale));
  };
  const __m128i blue_green = blend(top, bottom);
  const __m128i red = blend(_mm_shuffle_epi32(top, 0x0E), _mm_shuffle_epi32(bottom, 0x0E));
  const __m128i channels = _mm_unpacklo_epi64(blue_green, red);  // b g r x as 32-bit lanes
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, zero), zero);
  return (static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0xFFFFFFu) | 0xFF000000u;
}

inline uint64_t pair_of(uint32_t left, uint32_t right) { return uint64_t{right} << 32 | left; }

// The four taps p (top-left, top-right, bottom-left, bottom-right) mixed
// with the 16-bit fractions, colour weighted by alpha. Each weight factors
// into a column and a row part, so the row sums stay within 32 bits.
[[gnu::always_inline]] inline uint32_t mix_taps(const uint32_t (&p)[4], uint64_t fx, uint64_t fy) {
  const auto cx = static_cast<uint32_t>(65536 - fx), ux = static_cast<uint32_t>(fx);
  const uint64_t cy = 65536 - fy, uy = fy;
  if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 255) return mix_opaque_rows(pair_of(p[0], p[1]), pair_of(p[2], p[3]), cx, ux, cy, uy);
  const uint32_t a[4] = {alpha_of(p[0]), alpha_of(p[1]), alpha_of(p[2]), alpha_of(p[3])};
  const uint64_t W = cy * (cx * a[0] + ux * a[1]) + uy * (cx * a[2] + ux * a[3]);
  const uint64_t alpha = (W + (uint64_t{1} << 31)) >> 32;
  if (alpha == 0) return 0;
  const ExactDivider by_w(W);
  uint32_t out = static_cast<uint32_t>(alpha) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t top = cx * a[0] * channel_of(p[0], shift) + ux * a[1] * channel_of(p[1], shift);
    const uint32_t bottom = cx * a[2] * channel_of(p[2], shift) + ux * a[3] * channel_of(p[3], shift);
    out |= by_w(W / 2 + cy * top + uy * bottom) << shift;
  }
  return out;
}

template <class Weigh>
[[gnu::always_inline]] inline uint32_t bilinear_rgba_at(const Grid<uint32_t>& src, const Taps& t, const Weigh& weigh) {
  auto tap = [&](int64_t x, int64_t y) -> uint32_t { return src.inside(x, y) ? weigh(src.at(x, y), x, y) : 0; };
  if (t.fx == 0 && t.fy == 0) return tap(t.x0, t.y0);
  uint32_t p[4];
  if (t.x0 >= 0 && t.y0 >= 0 && t.x0 + 1 < src.width && t.y0 + 1 < src.height) {
    const uint32_t* top = src.data + static_cast<uint64_t>(t.y0) * src.stride + static_cast<uint64_t>(t.x0);
    const uint32_t* bottom = top + src.stride;
    p[0] = weigh(top[0], t.x0, t.y0);
    p[1] = weigh(top[1], t.x0 + 1, t.y0);
    p[2] = weigh(bottom[0], t.x0, t.y0 + 1);
    p[3] = weigh(bottom[1], t.x0 + 1, t.y0 + 1);
  } else {
    p[0] = tap(t.x0, t.y0);
    p[1] = tap(t.x0 + 1, t.y0);
    p[2] = tap(t.x0, t.y0 + 1);
    p[3] = tap(t.x0 + 1, t.y0 + 1);
  }
  return mix_taps(p, t.fx, t.fy);
}

template <class Weigh>
[[gnu::always_inline]] inline uint32_t bilinear_rgba(const Grid<uint32_t>& src, double sx, double sy,
                                                     const Weigh& weigh) {
  return bilinear_rgba_at(src, bilinear_taps(sx, sy), weigh);
}

// A8 bilinear: taps read through `read(x, y)`, which handles the outside.
template <class Read>
uint8_t bilinear_a8(const Taps& t, const Read& read) {
  const uint64_t sum = (65536 - t.fx) * (65536 - t.fy) * read(t.x0, t.y0) + t.fx * (65536 - t.fy) * read(t.x0 + 1, t.y0) +
                       (65536 - t.fx) * t.fy * read(t.x0, t.y0 + 1) + t.fx * t.fy * read(t.x0 + 1, t.y0 + 1);
  return static_cast<uint8_t>((sum + (uint64_t{1} << 31)) >> 32);
}

}  // namespace tavelu::painting::detail
