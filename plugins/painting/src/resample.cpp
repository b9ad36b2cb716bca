// Nearest, bilinear and area resampling of rasters and A8 planes in exact
// integer arithmetic on rational sample positions.
#include <emmintrin.h>

#include <algorithm>
#include <array>

#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/resample.h"
#include "detail/kernel_args.h"
#include "tavelu/support/instruction_set.h"

namespace tavelu::painting {

namespace detail {

namespace {

// Integer division in C++ truncates towards zero, but sample positions left of the first pixel
// centre are negative and need rounding down: floor_div(-2, 8) gives -1, where -2 / 8 alone gives
// 0.
int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Picks the source pixel under each destination pixel centre, floor(s * (2i + 1) / 2d). For s = 4,
// d = 2 the indices are 1 and 3. The 64-bit i keeps the product from wrapping.
std::vector<uint32_t> nearest_axis(uint32_t s, uint32_t d) {
  std::vector<uint32_t> index(d);
  for (uint64_t i = 0; i < d; ++i) index[i] = static_cast<uint32_t>(std::min<uint64_t>(s * (2 * i + 1) / (2 * uint64_t{d}), s - 1));
  return index;
}

// Copies row by row because the two strides may differ; strides count elements, not bytes.
template <class T>
void copy_plane(const PlaneRef<const T>& src, const PlaneRef<T>& dst) {
  for (uint32_t y = 0; y < src.height; ++y)
    std::copy_n(src.data + uint64_t{y} * src.stride, src.width, dst.data + uint64_t{y} * dst.stride);
}

template <class T>
void nearest(const PlaneRef<const T>& src, const PlaneRef<T>& dst) {
  const auto xs = nearest_axis(src.width, dst.width), ys = nearest_axis(src.height, dst.height);
  for (uint32_t i = 0; i < dst.height; ++i) {
    const T* s = src.data + uint64_t{ys[i]} * src.stride;
    T* d = dst.data + uint64_t{i} * dst.stride;
    for (uint32_t j = 0; j < dst.width; ++j) d[j] = s[xs[j]];
  }
}

// Horizontal sums of one source row per destination column, and the
// destination pixel from the accumulated sums. RGBA: the alpha-weighted
// blue, green and red and the alpha, lanes in that order; A8: the samples.
// Every sum stays below 2^30: weights of one column total at most 8192.
class RgbaSums {
 public:
  static constexpr size_t kLanes = 4;
  RgbaSums(uint32_t source_width, uint64_t total)
      : weighted_(4 * (size_t{source_width} + 1)), width_(source_width), total_(total), by_total_(total),
        by_opaque_(255 * total) {}

  // Weighting colour by alpha first keeps transparent pixels from bleeding their hidden colour
  // into the result; finish divides the alpha back out.
  void row(const uint32_t* s, const AxisTaps& x, uint32_t* out, uint32_t columns) {
    // alpha * (blue, green, red, 1) of every pixel in 16-bit lanes, two
    // pixels at a time (SSE2, on every x86-64 processor).
    const __m128i zero = _mm_setzero_si128();
    // Clears the alpha lane so that the OR below can put 1 there. Multiplying by alpha then yields
    // alpha * colour in three lanes and plain alpha in the fourth.
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i one = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    uint16_t* w = weighted_.data();
    uint32_t i = 0;
    for (; i + 1 < width_; i += 2) {
      const __m128i lanes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), zero);
      // Copies lane 3, the alpha, over all four lanes of each pixel.
      const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
      const __m128i factors = _mm_or_si128(_mm_and_si128(lanes, colour), one);
      // The low 16 bits are the whole product, since 255 * 255 = 65025 still fits an unsigned
      // lane.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 4 * i), _mm_mullo_epi16(factors, alpha));
    }
    // An odd width leaves one pixel over, which is done in scalar code with the same lane order.
    if (i < width_) {
      const uint32_t p = s[i], a = alpha_of(p);
      for (uint32_t lane = 0; lane < 3; ++lane)
        w[4 * i + lane] = static_cast<uint16_t>(a * channel_of(p, static_cast<int>(8 * lane)));
      w[4 * i + 3] = static_cast<uint16_t>(a);
    }
    for (uint32_t j = 0; j < columns; ++j) {
      __m128i sum = zero;
      for (uint32_t k = x.start[j]; k < x.start[j + 1]; ++k) {
        const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(x.weight[k]));
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + 4 * x.index[k]));
        // SSE2 has no widening unsigned 16-bit multiply, so the low and high halves are computed
        // apart and interleaved into 32-bit products. The high half must be the unsigned variant,
        // as alpha * colour can exceed 32767.
        const __m128i low = _mm_mullo_epi16(v, weight), high = _mm_mulhi_epu16(v, weight);
        sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(low, high));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), sum);
    }
  }

  uint32_t finish(const uint64_t* acc) const {
    const uint64_t A = acc[3];
    // Alpha that would round to 0 gives a fully zero pixel. With a total of 16, A = 7 returns 0
    // and A = 8 goes on to alpha 1. This also keeps a zero A from reaching the divider below.
    if (A + total_ / 2 < total_) return 0;
    uint32_t p = by_total_(A + total_ / 2) << 24;
    // With every tap opaque the divisor is the same for all pixels, so the divider prepared in the
    // constructor serves.
    if (A == 255 * total_) {
      for (int lane = 0; lane < 3; ++lane) p |= by_opaque_(acc[lane] + A / 2) << (8 * lane);
    } else {
      // Otherwise the divisor is this pixel's own alpha sum. Opaque red and a transparent pixel at
      // weight 1 each give A = 255 and a red sum of 65025: red stays 255 while alpha becomes (255
      // + 1) / 2 = 128. A colour sum is at most 255 * A, so no channel spills into the next.
      const ExactDivider by_alpha(A);
      for (int lane = 0; lane < 3; ++lane) p |= by_alpha(acc[lane] + A / 2) << (8 * lane);
    }
    return p;
  }

 private:
  std::vector<uint16_t> weighted_;
  uint32_t width_;
  uint64_t total_;
  ExactDivider by_total_, by_opaque_;
};

class A8Sums {
 public:
  static constexpr size_t kLanes = 1;
  // The unused source width keeps the constructor call the same as for RgbaSums, which separable
  // relies on.
  A8Sums(uint32_t, uint64_t total) : total_(total), by_total_(total) {}
  void row(const uint8_t* s, const AxisTaps& x, uint32_t* out, uint32_t columns) const {
    for (uint32_t j = 0; j < columns; ++j) {
      uint32_t v = 0;
      for (uint32_t k = x.start[j]; k < x.start[j + 1]; ++k) v += x.weight[k] * s[x.index[k]];
      out[j] = v;
    }
  }
  uint8_t finish(const uint64_t* acc) const { return static_cast<uint8_t>(by_total_(acc[0] + total_ / 2)); }

 private:
  uint64_t total_;
  ExactDivider by_total_;
};

// One destination row at a time: the horizontal sums of its source rows,
// each weighted by the row's vertical weight. The sums of the two latest
// source rows stay cached, one slot per row parity. Consecutive source rows
// of one weight are added in 32 bits first (eight sums stay below 2^32),
// so the 64-bit multiply-add runs once per weight.
template <class Sums, class T>
void separable(const AxisTaps& x, const AxisTaps& y, const PlaneRef<const T>& src, const PlaneRef<T>& dst) {
  constexpr size_t L = Sums::kLanes;
  // Eight is the limit for RGBA: 8 * 65025 * 8192 = 4261478400, just under 2^32. A larger group or
  // a larger column total would wrap the 32-bit sums.
  constexpr uint32_t kGroup = 8;
  const uint32_t columns = dst.width;
  const size_t lanes = L * columns;
  std::array<std::vector<uint32_t>, 2> cached{std::vector<uint32_t>(lanes), std::vector<uint32_t>(lanes)};
  // Signed 64-bit, so that -1 marks an empty slot and can't equal a row number.
  std::array<int64_t, 2> cached_row{-1, -1};
  std::vector<uint32_t> group(lanes);
  std::vector<uint64_t> acc(lanes);
  // Each source pixel is weighted once per axis, so the weights of one destination pixel add up to
  // the product of both totals.
  Sums sums_of(src.width, x.total * y.total);
  // Neighbouring source rows differ in parity and so never evict each other; when enlarging,
  // successive destination rows reuse both. The returned pointer holds only until another row of
  // the same parity is requested.
  auto row_sums = [&](uint32_t r) -> const uint32_t* {
    std::vector<uint32_t>& sums = cached[r & 1];
    if (cached_row[r & 1] != r) {
      sums_of.row(src.data + uint64_t{r} * src.stride, x, sums.data(), columns);
      cached_row[r & 1] = r;
    }
    return sums.data();
  };
  for (uint32_t i = 0; i < dst.height; ++i) {
    bool first = true;
    for (uint32_t k = y.start[i]; k < y.start[i + 1];) {
      const uint64_t wy = y.weight[k];
      uint32_t end = k + 1;
      while (end < y.start[i + 1] && y.weight[end] == wy && end - k < kGroup) ++end;
      const uint32_t* sums = row_sums(y.index[k]);
      if (end - k > 1) {
        // The sums must be copied before more rows are fetched: the third row of a run has the
        // parity of the first and overwrites its slot.
        std::copy(sums, sums + lanes, group.begin());
        for (uint32_t m = k + 1; m < end; ++m) {
          const uint32_t* more = row_sums(y.index[m]);
          for (size_t n = 0; n < lanes; ++n) group[n] += more[n];
        }
        sums = group.data();
      }
      // The first run assigns instead of adding, which saves clearing acc for each destination
      // row. It needs at least one tap per row, or the previous row's sums would remain.
      if (first) {
        for (size_t n = 0; n < lanes; ++n) acc[n] = wy * sums[n];
      } else {
        for (size_t n = 0; n < lanes; ++n) acc[n] += wy * sums[n];
      }
      first = false;
      k = end;
    }
    T* d = dst.data + uint64_t{i} * dst.stride;
    for (uint32_t j = 0; j < columns; ++j) d[j] = sums_of.finish(acc.data() + L * j);
  }
}

void separable_rgba(const AxisTaps& x, const AxisTaps& y, const PlaneRef<const uint32_t>& src,
                    const PlaneRef<uint32_t>& dst) {
  separable<RgbaSums>(x, y, src, dst);
}

// Equal sizes are copied whatever the method, which also preserves the colour bits of fully
// transparent pixels that finish would zero. Any method other than nearest and bilinear ends up as
// area, so callers check the range first.
template <class T, class Separable>
void resample_plane(uint32_t method, const PlaneRef<const T>& src, const PlaneRef<T>& dst, const Separable& pass) {
  if (src.width == dst.width && src.height == dst.height) return copy_plane(src, dst);
  if (method == TAVELU_RESAMPLE_NEAREST) return nearest(src, dst);
  if (method == TAVELU_RESAMPLE_BILINEAR)
    return pass(bilinear_axis(src.width, dst.width), bilinear_axis(src.height, dst.height), src, dst);
  pass(area_axis(src.width, dst.width), area_axis(src.height, dst.height), src, dst);
}

}  // namespace

// The sample position ((2i + 1) * s - d) / 2d is split into a whole index g and a remainder f,
// which serves directly as the second tap's weight out of 2d. For s = 2, d = 4, i = 1: t = 2, so g
// = 0, f = 2, and pixels 0 and 1 weigh 6 and 2.
AxisTaps bilinear_axis(uint32_t s, uint32_t d) {
  AxisTaps taps;
  taps.total = 2 * uint64_t{d};
  const int64_t d2 = 2 * int64_t{d}, last = int64_t{s} - 1;
  for (int64_t i = 0; i < d; ++i) {
    taps.start.push_back(static_cast<uint32_t>(taps.index.size()));
    const int64_t t = (2 * i + 1) * s - d;
    const int64_t g = floor_div(t, d2);
    const int64_t f = t - d2 * g;
    const auto a = static_cast<uint32_t>(std::clamp<int64_t>(g, 0, last));
    const auto b = static_cast<uint32_t>(std::clamp<int64_t>(g + 1, 0, last));
    // The single tap carries the full 2d, so the weights of each destination pixel still add up to
    // total. In the example above, i = 0 gives g = -1, and both indices clamp to 0.
    if (a == b || f == 0) {  // one tap: both clamp to one index, or the second weighs 0
      taps.index.push_back(a);
      taps.weight.push_back(static_cast<uint32_t>(d2));
      continue;
    }
    taps.index.push_back(a);
    taps.weight.push_back(static_cast<uint32_t>(d2 - f));
    taps.index.push_back(b);
    taps.weight.push_back(static_cast<uint32_t>(f));
  }
  // Closing entry: the taps of pixel i run from start[i] up to start[i + 1], the last pixel
  // included.
  taps.start.push_back(static_cast<uint32_t>(taps.index.size()));
  return taps;
}

namespace baseline {
const ResampleKernels& resample_kernels() {
  static constexpr ResampleKernels kernels{separable_rgba};
  return kernels;
}
}  // namespace baseline

const ResampleKernels& resample_kernels() {
  // Chosen on the first call and kept; initialisation of a local static is thread-safe.
  static const ResampleKernels& chosen = support::for_this_processor(baseline::resample_kernels(), avx2::resample_kernels());
  return chosen;
}

void resample_plane_rgba(uint32_t method, const PlaneRef<const uint32_t>& src, const PlaneRef<uint32_t>& dst) {
  resample_plane(method, src, dst, resample_kernels().separable_rgba);
}

// Uses the template directly, without going through the kernel table.
void resample_plane_a8(uint32_t method, const PlaneRef<const uint8_t>& src, const PlaneRef<uint8_t>& dst) {
  resample_plane(method, src, dst, separable<A8Sums, uint8_t>);
}

}  // namespace detail

using namespace detail;

// Returns 1 for refused arguments, before anything is written, and 0 once the destination is
// filled.
uint32_t resample(const ResampleMethod* method, const RasterView* source, RasterView* destination) {
  if (method == nullptr || source == nullptr || destination == nullptr || !aligned(method, 4)) return 1;
  if (*method > TAVELU_RESAMPLE_AREA) return 1;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination)) return 1;
  // The destination must not overlap the source, since source rows are still read after the first
  // destination rows are written.
  const Range written = pixel_range(*destination);
  if (!apart(written, pixel_range(*source)) || !apart(written, record(method)) ||
      !apart(written, record(source)) || !apart(written, record(destination)))
    return 1;
  resample_plane_rgba(*method, {pixels(*source), source->width, source->height, source->stride},
                         {pixels(*destination), destination->width, destination->height, destination->stride});
  return 0;
}

uint32_t resample_a8(const ResampleMethod* method, const MaskView* source, uint8_t* out, uint64_t out_len,
                     uint32_t width, uint32_t height) {
  if (method == nullptr || source == nullptr || !aligned(method, 4)) return 1;
  if (*method > TAVELU_RESAMPLE_AREA || !valid_mask(*source)) return 1;
  if (width < 1 || width > TAVELU_MAX_SIDE || height < 1 || height > TAVELU_MAX_SIDE) return 1;
  if (!valid_dense_out(out, out_len, width, height)) return 1;
  const Range written = bytes_at(out, out_len);
  if (!apart(written, mask_range(*source)) || !apart(written, record(method)) ||
      !apart(written, record(source)))
    return 1;
  // The output is dense, so its stride equals its width.
  resample_plane_a8(*method, {source->data, source->width, source->height, source->stride},
                       {out, width, height, width});
  return 0;
}

}  // namespace tavelu::painting
