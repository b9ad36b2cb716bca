// Selection edges: expand and contract (dilation and erosion by a disk),
// feather and smooth (three box blurs, kept soft or thresholded).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "entries.h"
#include "detail/disk_maximum.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

namespace {

// Checks a mask and an option record, then writes an expanded, contracted, feathered or smoothed
// copy of the mask as a dense w * h plane. selection_edges answers most uniform masks with a plain
// fill. Otherwise expand and contract use a distance transform when the samples are just 0 and
// 255, and a disk maximum when there are greys between. Feather and smooth share one blur and
// differ in the final conversion to bytes. The edge rule travels down as zero_edge, and the two
// morphology paths have to read it alike.
struct Plane {
  const uint8_t* data;
  uint32_t width, height, stride;
  const uint8_t* row(uint32_t y) const { return data + uint64_t{y} * stride; }
};

// Squared distance of every sample to the nearest feature sample, capped at
// cap: exact per row, then the lower envelope of parabolas down each column.
std::vector<uint32_t> squared_distances(const Plane& plane, uint8_t feature, uint32_t radius, uint32_t cap) {
  const uint32_t w = plane.width, h = plane.height;
  std::vector<uint32_t> g(uint64_t{w} * h);
  const uint32_t far = radius + 1;  // (r + 1)^2 > cap
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = plane.row(y);
    uint32_t* d = g.data() + uint64_t{y} * w;
    uint32_t run = far;
    for (uint32_t x = 0; x < w; ++x) {
      // Saturating at far keeps the count bounded in rows without a feature. With radius 2 and cap
      // 5, such a row holds 3, squares to 9 and is stored as 5.
      run = in[x] == feature ? 0 : std::min(run + 1, far);
      d[x] = run;
    }
    run = far;
    for (uint32_t x = w; x-- > 0;) {
      run = in[x] == feature ? 0 : std::min(run + 1, far);
      d[x] = std::min(d[x], run);
      // Squaring has to wait for this second sweep, because the minimum above still compares plain
      // distances.
      d[x] = std::min(d[x] * d[x], cap);
    }
  }
  std::vector<int64_t> f(h);
  std::vector<uint32_t> v(h);
  // One entry more than there are rows, since z[k + 1] is written as the end mark of the last
  // parabola.
  std::vector<double> z(uint64_t{h} + 1);
  for (uint32_t x = 0; x < w; ++x) {
    // The column is copied out first because the results overwrite g in place.
    for (uint32_t y = 0; y < h; ++y) f[y] = g[uint64_t{y} * w + x];
    // The row where the parabolas rooted at p and q cross; q is the lower one from there on. With
    // f = 0 at row 0 and f = 4 at row 2 they meet at (4 + 4 - 0) / 4 = 2.
    auto meet = [&](int64_t q, int64_t p) {
      return static_cast<double>((f[static_cast<size_t>(q)] + q * q) - (f[static_cast<size_t>(p)] + p * p)) /
             static_cast<double>(2 * q - 2 * p);
    };
    size_t k = 0;
    v[0] = 0;
    z[0] = -1e300;
    z[1] = 1e300;
    for (uint32_t q = 1; q < h; ++q) {
      double s = meet(q, v[k]);
      // A parabola whose stretch would start at or after the new crossing is hidden and dropped.
      // z[0] is -1e300, so k can't fall below 0.
      while (s <= z[k]) {
        --k;
        s = meet(q, v[k]);
      }
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = 1e300;
    }
    k = 0;
    for (uint32_t q = 0; q < h; ++q) {
      while (z[k + 1] < q) ++k;
      const int64_t dy = int64_t{q} - v[k];
      const int64_t d = dy * dy + f[v[k]];
      g[uint64_t{q} * w + x] = static_cast<uint32_t>(std::min<int64_t>(d, cap));
    }
  }
  return g;
}

void binary_morphology(const Plane& plane, bool expand, bool zero_edge, uint32_t r, uint8_t* out) {
  const uint32_t w = plane.width, h = plane.height;
  const uint32_t r2 = r * r;
  // A cap of r2 + 1 is enough: the tests below ask just whether a distance exceeds r2. Expand
  // measures to the nearest 255, contract to the nearest 0.
  const auto g = squared_distances(plane, expand ? 255 : 0, r, r2 + 1);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t d = g[uint64_t{y} * w + x];
      if (!expand && zero_edge) {
        // Distance to the nearest sample outside the plane, which counts as 0 here. At x = 0 it is
        // 1, so a contraction of radius 1 already clears the outermost samples.
        const uint32_t border = std::min({x + 1, w - x, y + 1, h - y});
        d = std::min(d, border * border);
      }
      out[uint64_t{y} * w + x] = expand ? (d <= r2 ? 255 : 0) : (d > r2 ? 255 : 0);
    }
}

// Grey expand is the disk maximum; contract is the disk maximum of the
// complement, complemented. Outside samples repeat the edge, which a maximum
// over the samples inside the plane already does; under "zero" they are
// unselected, so a contracted sample whose disk leaves the plane is 0.
void grey_morphology(const Plane& plane, bool expand, bool zero_edge, uint32_t r, uint8_t* out) {
  const uint32_t w = plane.width, h = plane.height;
  std::vector<uint8_t> src;
  const uint8_t* dense = plane.data;
  // Expand can read the mask in place when its rows have no padding; contract needs a copy anyway
  // to hold the complement.
  if (!expand || plane.stride != w) {
    src.resize(uint64_t{w} * h);
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* in = plane.row(y);
      uint8_t* to = src.data() + uint64_t{y} * w;
      for (uint32_t x = 0; x < w; ++x) to[x] = expand ? in[x] : static_cast<uint8_t>(255 - in[x]);
    }
    dense = src.data();
  }
  disk_maximum(dense, w, h, r, out);
  if (expand) return;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* o = out + uint64_t{y} * w;
    // The disk reaches outside when y - r < 0 or y + r > h - 1, which agrees with the border test
    // of the binary path.
    const bool cut = zero_edge && (y < r || uint64_t{y} + r >= h);
    for (uint32_t x = 0; x < w; ++x)
      o[x] = cut || (zero_edge && (x < r || uint64_t{x} + r >= w)) ? 0 : static_cast<uint8_t>(255 - o[x]);
  }
}

// One box pass of radius k over the 16-bit plane, horizontal then vertical,
// each rounding (sum + k) / (2k + 1).
void box_pass(std::vector<uint16_t>& plane, std::vector<uint16_t>& across, uint32_t w, uint32_t h, uint32_t k,
              bool zero_edge) {
  const uint32_t n = 2 * k + 1;
  auto at = [&](const uint16_t* line, int64_t i, uint32_t size, int64_t step) -> uint32_t {
    if (i < 0 || i >= size) {
      if (zero_edge) return 0;
      i = std::clamp<int64_t>(i, 0, size - 1);
    }
    return line[i * step];
  };
  for (uint32_t y = 0; y < h; ++y) {
    const uint16_t* in = plane.data() + uint64_t{y} * w;
    uint16_t* o = across.data() + uint64_t{y} * w;
    uint32_t sum = 0;
    // The window for x = 0 spans -k..k; from there one sample enters and one leaves per step, so
    // the cost doesn't grow with k.
    for (int64_t i = -int64_t{k}; i <= int64_t{k}; ++i) sum += at(in, i, w, 1);
    for (uint32_t x = 0; x < w; ++x) {
      o[x] = static_cast<uint16_t>((sum + k) / n);
      sum += at(in, int64_t{x} + k + 1, w, 1);
      sum -= at(in, int64_t{x} - k, w, 1);
    }
  }
  // One running sum per column lets the vertical pass go row by row through memory instead of down
  // the columns.
  std::vector<uint32_t> sums(w, 0);
  auto row_of = [&](int64_t j) -> const uint16_t* {
    if (j < 0 || j >= h) {
      if (zero_edge) return nullptr;
      j = std::clamp<int64_t>(j, 0, h - 1);
    }
    return across.data() + static_cast<uint64_t>(j) * w;
  };
  for (int64_t j = -int64_t{k}; j <= int64_t{k}; ++j)
    if (const uint16_t* line = row_of(j))
      for (uint32_t x = 0; x < w; ++x) sums[x] += line[x];
  for (uint32_t y = 0; y < h; ++y) {
    uint16_t* o = plane.data() + uint64_t{y} * w;
    for (uint32_t x = 0; x < w; ++x) o[x] = static_cast<uint16_t>((sums[x] + k) / n);
    // Rows come from across, which this pass leaves alone, so writing plane can't disturb the
    // sums. A null row stands for zeros outside.
    const uint16_t* enter = row_of(int64_t{y} + k + 1);
    const uint16_t* leave = row_of(int64_t{y} - k);
    for (uint32_t x = 0; x < w; ++x) sums[x] = sums[x] + (enter ? enter[x] : 0u) - (leave ? leave[x] : 0u);
  }
}

void blur(const Plane& plane, bool smooth, bool zero_edge, uint32_t r, uint8_t* out) {
  const uint32_t w = plane.width, h = plane.height;
  std::vector<uint16_t> values(uint64_t{w} * h), across(uint64_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = plane.row(y);
    // The extra 8 bits keep fractions through the three passes, so rounding to bytes happens once.
    for (uint32_t x = 0; x < w; ++x) values[uint64_t{y} * w + x] = static_cast<uint16_t>(in[x] << 8);
  }
  // Radius 1 skips the first two passes and runs a single one with k = 1.
  for (uint32_t k : {r - 1, r - 1, r})
    if (k > 0) box_pass(values, across, w, h, k, zero_edge);
  // 32768 is 128 << 8, the same threshold as the uniform shortcut in selection_edges uses.
  for (uint64_t i = 0; i < values.size(); ++i)
    out[i] = smooth ? (values[i] >= 32768 ? 255 : 0) : static_cast<uint8_t>((values[i] + 128u) >> 8);
}

}  // namespace

uint32_t selection_edges(const EdgeOptions* options, const MaskView* mask, uint8_t* out, uint64_t out_len) {
  if (options == nullptr || mask == nullptr || out == nullptr || !valid_mask(*mask)) return 1;
  const uint32_t w = mask->width, h = mask->height;
  if (!valid_dense_out(out, out_len, w, h)) return 1;
  if (options->kind > TAVELU_EDGE_SMOOTH || options->radius < 1 || options->radius > 256 ||
      options->edge > TAVELU_EDGE_ZERO)
    return 1;
  // The output may not overlap the mask or either record, since the mask can still be read while
  // out is being filled.
  const Range written = bytes_at(out, out_len);
  if (!apart(written, mask_range(*mask)) || !apart(written, record(options)) ||
      !apart(written, record(mask)))
    return 1;
  const Plane plane{mask->data, w, h, mask->stride};
  const uint32_t kind = options->kind, r = options->radius;
  const bool zero_edge = options->edge == TAVELU_EDGE_ZERO;

  const uint8_t u = plane.row(0)[0];
  bool uniform = true, binary = true;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = plane.row(y);
    for (uint32_t x = 0; x < w; ++x) {
      uniform = uniform && in[x] == u;
      binary = binary && (in[x] == 0 || in[x] == 255);
    }
  }
  // A uniform mask keeps its value unless zeros flow in from outside. Contracting, feathering or
  // smoothing a nonzero one under the zero edge still needs the full computation.
  if (uniform && (!zero_edge || u == 0 || kind == TAVELU_EDGE_EXPAND)) {
    const uint8_t value = kind == TAVELU_EDGE_SMOOTH ? (u >= 128 ? 255 : 0) : u;
    std::fill(out, out + out_len, value);
    return 0;
  }
  switch (kind) {
    case TAVELU_EDGE_EXPAND:
    case TAVELU_EDGE_CONTRACT:
      if (binary)
        binary_morphology(plane, kind == TAVELU_EDGE_EXPAND, zero_edge, r, out);
      else
        grey_morphology(plane, kind == TAVELU_EDGE_EXPAND, zero_edge, r, out);
      break;
    default: blur(plane, kind == TAVELU_EDGE_SMOOTH, zero_edge, r, out);
  }
  return 0;
}

}  // namespace tavelu::painting
