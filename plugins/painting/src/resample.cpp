// Nearest, bilinear and area resampling of rasters and A8 planes in exact
// integer arithmetic on rational sample positions.
#include <algorithm>
#include <array>

#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/resample.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

namespace detail {

namespace {

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::vector<uint32_t> nearest_axis(uint32_t s, uint32_t d) {
  std::vector<uint32_t> index(d);
  for (uint64_t i = 0; i < d; ++i) index[i] = static_cast<uint32_t>(std::min<uint64_t>(s * (2 * i + 1) / (2 * uint64_t{d}), s - 1));
  return index;
}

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

// Horizontal sums of one source row per destination column: alpha and the
// alpha-weighted channels (RGBA), or the samples (A8). Below 2^30 each.
struct RgbaSums {
  static constexpr size_t kLanes = 4;
  static void row(const uint32_t* s, const AxisTaps& x, uint32_t* out, uint32_t columns) {
    for (uint32_t j = 0; j < columns; ++j) {
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (uint32_t k = x.start[j]; k < x.start[j + 1]; ++k) {
        const uint32_t p = s[x.index[k]];
        const uint32_t wa = x.weight[k] * alpha_of(p);
        a += wa;
        r += wa * channel_of(p, 16);
        g += wa * channel_of(p, 8);
        b += wa * channel_of(p, 0);
      }
      out[4 * j] = a;
      out[4 * j + 1] = r;
      out[4 * j + 2] = g;
      out[4 * j + 3] = b;
    }
  }
  static uint32_t finish(const uint64_t* acc, uint64_t U) {
    const uint64_t A = acc[0];
    if (A + U / 2 < U) return 0;
    uint32_t p = exact_quotient(A + U / 2, U) << 24;
    p |= exact_quotient(acc[1] + A / 2, A) << 16;
    p |= exact_quotient(acc[2] + A / 2, A) << 8;
    p |= exact_quotient(acc[3] + A / 2, A);
    return p;
  }
};

struct A8Sums {
  static constexpr size_t kLanes = 1;
  static void row(const uint8_t* s, const AxisTaps& x, uint32_t* out, uint32_t columns) {
    for (uint32_t j = 0; j < columns; ++j) {
      uint32_t v = 0;
      for (uint32_t k = x.start[j]; k < x.start[j + 1]; ++k) v += x.weight[k] * s[x.index[k]];
      out[j] = v;
    }
  }
  static uint8_t finish(const uint64_t* acc, uint64_t U) { return static_cast<uint8_t>(exact_quotient(acc[0] + U / 2, U)); }
};

// One destination row at a time: the horizontal sums of its source rows,
// each weighted by the row's vertical weight. The sums of the two latest
// source rows stay cached, one slot per row parity.
template <class Sums, class T>
void separable(const AxisTaps& x, const AxisTaps& y, const PlaneRef<const T>& src, const PlaneRef<T>& dst) {
  constexpr size_t L = Sums::kLanes;
  const uint32_t columns = dst.width;
  std::array<std::vector<uint32_t>, 2> cached{std::vector<uint32_t>(L * columns), std::vector<uint32_t>(L * columns)};
  std::array<int64_t, 2> cached_row{-1, -1};
  std::vector<uint64_t> acc(L * columns);
  const uint64_t U = x.total * y.total;
  for (uint32_t i = 0; i < dst.height; ++i) {
    std::fill(acc.begin(), acc.end(), 0);
    for (uint32_t k = y.start[i]; k < y.start[i + 1]; ++k) {
      const uint32_t r = y.index[k];
      std::vector<uint32_t>& sums = cached[r & 1];
      if (cached_row[r & 1] != r) {
        Sums::row(src.data + uint64_t{r} * src.stride, x, sums.data(), columns);
        cached_row[r & 1] = r;
      }
      const uint64_t wy = y.weight[k];
      for (size_t n = 0; n < L * columns; ++n) acc[n] += wy * sums[n];
    }
    T* d = dst.data + uint64_t{i} * dst.stride;
    for (uint32_t j = 0; j < columns; ++j) d[j] = Sums::finish(acc.data() + L * j, U);
  }
}

template <class Sums, class T>
void resample_plane(uint32_t method, const PlaneRef<const T>& src, const PlaneRef<T>& dst) {
  if (src.width == dst.width && src.height == dst.height) return copy_plane(src, dst);
  if (method == TAVELU_RESAMPLE_NEAREST) return nearest(src, dst);
  if (method == TAVELU_RESAMPLE_BILINEAR)
    return separable<Sums>(bilinear_axis(src.width, dst.width), bilinear_axis(src.height, dst.height), src, dst);
  separable<Sums>(area_axis(src.width, dst.width), area_axis(src.height, dst.height), src, dst);
}

}  // namespace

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
  taps.start.push_back(static_cast<uint32_t>(taps.index.size()));
  return taps;
}

void resample_plane_rgba(uint32_t method, const PlaneRef<const uint32_t>& src, const PlaneRef<uint32_t>& dst) {
  resample_plane<RgbaSums>(method, src, dst);
}

void resample_plane_a8(uint32_t method, const PlaneRef<const uint8_t>& src, const PlaneRef<uint8_t>& dst) {
  resample_plane<A8Sums>(method, src, dst);
}

}  // namespace detail

using namespace detail;

uint32_t resample(const ResampleMethod* method, const RasterView* source, RasterView* destination) {
  if (method == nullptr || source == nullptr || destination == nullptr || !aligned(method, 4)) return 1;
  if (*method > TAVELU_RESAMPLE_AREA) return 1;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination)) return 1;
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
  resample_plane_a8(*method, {source->data, source->width, source->height, source->stride},
                       {out, width, height, width});
  return 0;
}

}  // namespace tavelu::painting
