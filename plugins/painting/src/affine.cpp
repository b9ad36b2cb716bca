// Affine and projective rendering of whole rasters and A8 planes: every
// destination pixel centre is mapped back through the inverse matrix and
// sampled; the selected-pixels mode lifts, transforms and lays back only the
// selected part.
#include <emmintrin.h>

#include <algorithm>
#include <type_traits>

#include "entries.h"
#include "detail/matrix.h"
#include "detail/pixel_rules.h"
#include "detail/sampling.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

namespace {

constexpr uint32_t kRowBlock = 64;

template <class Record>
bool render_arguments_valid(const Record* transform, const RasterView* source, const MaskView* selection,
                            const RasterView* destination) {
  if (transform->mode > 1 || transform->sampling > 1) return false;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination)) return false;
  if (source->width != destination->width || source->height != destination->height) return false;
  const Range written = pixel_range(*destination);
  if (!apart(written, pixel_range(*source)) || !apart(written, record(transform)) ||
      !apart(written, record(source)) || !apart(written, record(selection)) ||
      !apart(written, record(destination)))
    return false;
  if (transform->mode == 0) return empty_mask(*selection);
  return valid_mask(*selection) && selection->width == source->width && selection->height == source->height &&
         apart(written, mask_range(*selection));
}

void copy_rows(const RasterView& source, const RasterView& destination) {
  for (uint32_t i = 0; i < source.height; ++i) {
    const uint32_t* s = pixels(source) + uint64_t{i} * source.stride;
    std::copy(s, s + source.width, pixels(destination) + uint64_t{i} * destination.stride);
  }
}

// The bilinear taps of n pixels of a destination row from column j0, two
// at a time in SSE2 (every x86-64 processor has it): the same IEEE
// operations in the same order as the per-pixel map and bilinear_taps, with
// positions far off the plane clamped to ones that are just as far off.
struct RowTaps {
  alignas(16) int32_t x0[kRowBlock];
  alignas(16) int32_t y0[kRowBlock];
  alignas(16) int32_t fx[kRowBlock];
  alignas(16) int32_t fy[kRowBlock];
  Taps operator[](uint32_t k) const {
    return Taps{x0[k], y0[k], static_cast<uint64_t>(fx[k]), static_cast<uint64_t>(fy[k])};
  }
};

void affine_row_taps(const AffineInverse& m, double Y, uint32_t j0, uint32_t n, RowTaps& taps) {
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

// The two source rows a later pixel reads, asked for early: rotated walks
// defeat the hardware's own prefetching.
constexpr uint32_t kAhead = 8;
inline void prefetch_taps(const Grid<uint32_t>& src, int32_t x0, int32_t y0) {
  if (x0 < 0 || y0 < 0 || x0 + 1 >= static_cast<int64_t>(src.width) || y0 + 1 >= static_cast<int64_t>(src.height)) return;
  const uint32_t* top = src.data + static_cast<uint64_t>(y0) * src.stride + static_cast<uint64_t>(x0);
  __builtin_prefetch(top);
  __builtin_prefetch(top + src.stride);
}

// Destination blocks of 64 x 64 keep the source pixels a block reads in
// cache whatever the rotation; every pixel is computed on its own, so the
// order does not change a result.
template <class Map, class Weigh>
void render_rows(const Map& map, bool bilinear, const Grid<uint32_t>& src, const Weigh& weigh, const MaskView* lifted,
                 const RasterView& destination) {
  RowTaps taps;
  for (uint32_t by = 0; by < destination.height; by += kRowBlock)
    for (uint32_t bx = 0; bx < destination.width; bx += kRowBlock)
      for (uint32_t i = by; i < std::min(by + kRowBlock, destination.height); ++i) {
        uint32_t* out = pixels(destination) + uint64_t{i} * destination.stride;
        const double Y = i + 0.5;
        const uint32_t n = std::min(kRowBlock, destination.width - bx);
        constexpr bool kAffine = std::is_same_v<Map, AffineMap>;
        if constexpr (kAffine) {
          if (bilinear) affine_row_taps(map.m, Y, bx, n, taps);
        }
        for (uint32_t k = 0; k < n; ++k) {
          const uint32_t j = bx + k;
          double sx = 0, sy = 0;
          uint32_t t = 0;
          if (kAffine && bilinear) {
            if (k + kAhead < n) prefetch_taps(src, taps.x0[k + kAhead], taps.y0[k + kAhead]);
            t = bilinear_rgba_at(src, taps[k], weigh);
          } else if (map(j + 0.5, Y, sx, sy)) {
            if (bilinear) {
              t = bilinear_rgba(src, sx, sy, weigh);
            } else {
              const int64_t x = floor_index(sx), y = floor_index(sy);
              t = src.inside(x, y) ? weigh(src.at(x, y), x, y) : 0;
            }
          }
          if (lifted == nullptr) {
            out[j] = t;
            continue;
          }
          const uint32_t p = remove_selected(src.at(j, i), lifted->data[uint64_t{i} * lifted->stride + j]);
          out[j] = alpha_of(t) > 0 ? over(t, alpha_of(t), p) : p;
        }
      }
}

template <class Map>
void render(const Map& map, uint32_t mode, uint32_t sampling, const RasterView& source, const MaskView& selection,
            const RasterView& destination) {
  const Grid<uint32_t> src{pixels(source), source.width, source.height, source.stride};
  if (mode == 0) {
    render_rows(map, sampling == 1, src, NoSelection{}, nullptr, destination);
  } else {
    const SelectedPart weigh{Grid<uint8_t>{selection.data, selection.width, selection.height, selection.stride}};
    render_rows(map, sampling == 1, src, weigh, &selection, destination);
  }
}

template <class Record>
bool sample_arguments_valid(const Record* transform, const MaskView* source, const uint8_t* out, uint64_t out_len) {
  if (transform->mode != 1 && transform->mode != 2) return false;
  if (transform->sampling > 1 || !valid_mask(*source)) return false;
  if (!valid_dense_out(out, out_len, source->width, source->height)) return false;
  const Range written = bytes_at(out, out_len);
  return apart(written, mask_range(*source)) && apart(written, record(transform)) &&
         apart(written, record(source));
}

template <class Map>
void sample_a8(const Map& map, bool bilinear, const MaskView& source, uint8_t* out) {
  const Grid<uint8_t> src{source.data, source.width, source.height, source.stride};
  auto read = [&](int64_t x, int64_t y) -> uint64_t { return src.inside(x, y) ? src.at(x, y) : 0; };
  for (uint32_t i = 0; i < source.height; ++i) {
    uint8_t* o = out + uint64_t{i} * source.width;
    for (uint32_t j = 0; j < source.width; ++j) {
      double sx = 0, sy = 0;
      if (!map(j + 0.5, i + 0.5, sx, sy)) {
        o[j] = 0;
      } else if (bilinear) {
        o[j] = bilinear_a8(bilinear_taps(sx, sy), read);
      } else {
        o[j] = static_cast<uint8_t>(read(floor_index(sx), floor_index(sy)));
      }
    }
  }
}

}  // namespace

uint32_t affine_render(const AffineTransform* transform, const RasterView* source, const MaskView* selection,
                       RasterView* destination) {
  if (transform == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  const AffineTransform& t = *transform;
  AffineMap map{};
  if (!affine_inverse(t.a, t.b, t.c, t.d, t.e, t.f, map.m)) return 1;
  if (!render_arguments_valid(transform, source, selection, destination)) return 1;
  if (is_affine_identity(t.a, t.b, t.c, t.d, t.e, t.f)) {
    copy_rows(*source, *destination);
    return 0;
  }
  render(map, t.mode, t.sampling, *source, *selection, *destination);
  return 0;
}

uint32_t projective_render(const ProjectiveTransform* transform, const RasterView* source,
                           const MaskView* selection, RasterView* destination) {
  if (transform == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  ProjectiveMap map{};
  if (!projective_inverse(transform->m, map)) return 1;
  if (!render_arguments_valid(transform, source, selection, destination)) return 1;
  if (is_projective_identity(transform->m)) {
    copy_rows(*source, *destination);
    return 0;
  }
  render(map, transform->mode, transform->sampling, *source, *selection, *destination);
  return 0;
}

uint32_t affine_sample_a8(const AffineTransform* transform, const MaskView* source, uint8_t* out, uint64_t out_len) {
  if (transform == nullptr || source == nullptr) return 1;
  const AffineTransform& t = *transform;
  AffineMap map{};
  if (!affine_inverse(t.a, t.b, t.c, t.d, t.e, t.f, map.m)) return 1;
  if (!sample_arguments_valid(transform, source, out, out_len)) return 1;
  sample_a8(map, t.sampling == 1, *source, out);
  return 0;
}

uint32_t projective_sample_a8(const ProjectiveTransform* transform, const MaskView* source, uint8_t* out,
                              uint64_t out_len) {
  if (transform == nullptr || source == nullptr) return 1;
  ProjectiveMap map{};
  if (!projective_inverse(transform->m, map)) return 1;
  if (!sample_arguments_valid(transform, source, out, out_len)) return 1;
  sample_a8(map, transform->sampling == 1, *source, out);
  return 0;
}

uint32_t affine_bounds(const RasterView* source, TrimRect* out) {
  const TrimOptions options{TAVELU_TRIM_TRANSPARENT, 0, 15};
  return trim_bounds(&options, source, out);
}

}  // namespace tavelu::painting
