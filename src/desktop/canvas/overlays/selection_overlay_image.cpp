#include "desktop/canvas/overlays/selection_overlay_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tavelu::desktop {

namespace {

// The value and maximum bytes of every image pixel; point straight at the
// plane when it is used at its own size.
struct ReducedPlane {
  std::vector<std::uint8_t> value_store;
  std::vector<std::uint8_t> maximum_store;
  const std::uint8_t* value = nullptr;
  const std::uint8_t* maximum = nullptr;
  std::uint8_t largest = 0;
};

std::uint8_t largest_byte(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t m = 0;
  for (std::size_t i = 0; i < count; ++i) m = std::max(m, bytes[i]);
  return m;
}

// One block row folded over its rows, column by column.
struct FoldedRow {
  const std::uint32_t* sum;
  const std::uint8_t* low;
  const std::uint8_t* high;
};

std::uint8_t rounded_mean(std::uint32_t sum, std::size_t n) {
  return static_cast<std::uint8_t>((sum + n / 2) / n);
}

// Image pixels of exactly `k` plane columns each.
template <std::size_t k>
void fold_columns(const FoldedRow& row, std::size_t W, std::size_t rows, bool mean, std::uint8_t* value,
                  std::uint8_t* maximum) {
  for (std::size_t c = 0; c < W; ++c) {
    const std::size_t x0 = c * k;
    std::uint8_t hi = row.high[x0];
    for (std::size_t i = 1; i < k; ++i) hi = std::max(hi, row.high[x0 + i]);
    maximum[c] = hi;
  }
  if (mean) {
    for (std::size_t c = 0; c < W; ++c) {
      std::uint32_t s = 0;
      for (std::size_t i = 0; i < k; ++i) s += row.sum[c * k + i];
      value[c] = rounded_mean(s, rows * k);
    }
  } else {
    for (std::size_t c = 0; c < W; ++c) {
      std::uint8_t lo = row.low[c * k];
      for (std::size_t i = 1; i < k; ++i) lo = std::min(lo, row.low[c * k + i]);
      value[c] = lo;
    }
  }
}

// Image pixels of `k` or `k` + 1 plane columns each, as any reduction
// by an uneven ratio has. The column at the block's end is taken
// besides the first `k`: for a block of `k` it is one of them again, which
// leaves a maximum or minimum as it is, and a sum leaves it out.
template <std::size_t k>
void fold_two_widths(const FoldedRow& row, const std::vector<std::size_t>& column_start, std::size_t rows, bool mean,
                     std::uint8_t* value, std::uint8_t* maximum) {
  const std::size_t W = column_start.size() - 1;
  for (std::size_t c = 0; c < W; ++c) {
    const std::size_t x0 = column_start[c];
    const std::size_t last = column_start[c + 1] - 1;
    std::uint8_t hi = row.high[last];
    for (std::size_t i = 0; i < k; ++i) hi = std::max(hi, row.high[x0 + i]);
    maximum[c] = hi;
  }
  if (mean) {
    for (std::size_t c = 0; c < W; ++c) {
      const std::size_t x0 = column_start[c];
      const std::size_t extra = column_start[c + 1] - x0 - k;
      std::uint32_t s = row.sum[x0 + k - 1 + extra] * static_cast<std::uint32_t>(extra);
      for (std::size_t i = 0; i < k; ++i) s += row.sum[x0 + i];
      value[c] = rounded_mean(s, rows * (k + extra));
    }
  } else {
    for (std::size_t c = 0; c < W; ++c) {
      const std::size_t x0 = column_start[c];
      std::uint8_t lo = row.low[column_start[c + 1] - 1];
      for (std::size_t i = 0; i < k; ++i) lo = std::min(lo, row.low[x0 + i]);
      value[c] = lo;
    }
  }
}

void fold_uneven_columns(const FoldedRow& row, const std::vector<std::size_t>& column_start, std::size_t rows,
                         bool mean, std::uint8_t* value, std::uint8_t* maximum) {
  for (std::size_t c = 0; c + 1 < column_start.size(); ++c) {
    const std::size_t x0 = column_start[c];
    const std::size_t x1 = column_start[c + 1];
    std::uint8_t hi = row.high[x0];
    for (std::size_t x = x0 + 1; x < x1; ++x) hi = std::max(hi, row.high[x]);
    maximum[c] = hi;
    if (mean) {
      std::uint32_t s = 0;
      for (std::size_t x = x0; x < x1; ++x) s += row.sum[x];
      value[c] = rounded_mean(s, rows * (x1 - x0));
    } else {
      std::uint8_t lo = row.low[x0];
      for (std::size_t x = x0 + 1; x < x1; ++x) lo = std::min(lo, row.low[x]);
      value[c] = lo;
    }
  }
}

// Rows of a block are first folded column by column over the whole plane
// width (one pass the compiler vectorises), then each run of columns of an
// image pixel is folded into its bytes.
ReducedPlane reduce(const engine::SelectionWire& plane, OverlaySize size, bool mean) {
  const std::size_t w = plane.width;
  const std::size_t h = plane.height;
  const std::uint8_t* bytes = plane.coverage.data();
  ReducedPlane out;
  if (size.width == w && size.height == h) {
    out.value = bytes;
    out.maximum = bytes;
    out.largest = largest_byte(bytes, w * h);
    return out;
  }
  const std::size_t W = size.width;
  const std::size_t H = size.height;
  out.value_store.resize(W * H);
  out.maximum_store.resize(W * H);
  std::vector<std::size_t> column_start(W + 1);
  for (std::size_t k = 0; k <= W; ++k) column_start[k] = k * w / W;
  std::vector<std::uint32_t> sum(w);
  std::vector<std::uint8_t> low(w);
  std::vector<std::uint8_t> high(w);
  for (std::size_t r = 0; r < H; ++r) {
    const std::size_t row_begin = r * h / H;
    const std::size_t row_end = (r + 1) * h / H;
    const std::uint8_t* first = bytes + row_begin * w;
    for (std::size_t x = 0; x < w; ++x) {
      high[x] = first[x];
      if (mean)
        sum[x] = first[x];
      else
        low[x] = first[x];
    }
    for (std::size_t y = row_begin + 1; y < row_end; ++y) {
      const std::uint8_t* row = bytes + y * w;
      for (std::size_t x = 0; x < w; ++x) high[x] = std::max(high[x], row[x]);
      if (mean)
        for (std::size_t x = 0; x < w; ++x) sum[x] += row[x];
      else
        for (std::size_t x = 0; x < w; ++x) low[x] = std::min(low[x], row[x]);
    }
    const std::size_t rows = row_end - row_begin;
    std::uint8_t* value = out.value_store.data() + r * W;
    std::uint8_t* maximum = out.maximum_store.data() + r * W;
    const FoldedRow folded{sum.data(), low.data(), high.data()};
    if (w % W == 0) {
      switch (w / W) {
        case 2: fold_columns<2>(folded, W, rows, mean, value, maximum); break;
        case 3: fold_columns<3>(folded, W, rows, mean, value, maximum); break;
        case 4: fold_columns<4>(folded, W, rows, mean, value, maximum); break;
        default: fold_uneven_columns(folded, column_start, rows, mean, value, maximum); break;
      }
    } else {
      switch (w / W) {
        case 1: fold_two_widths<1>(folded, column_start, rows, mean, value, maximum); break;
        case 2: fold_two_widths<2>(folded, column_start, rows, mean, value, maximum); break;
        case 3: fold_two_widths<3>(folded, column_start, rows, mean, value, maximum); break;
        case 4: fold_two_widths<4>(folded, column_start, rows, mean, value, maximum); break;
        case 5: fold_two_widths<5>(folded, column_start, rows, mean, value, maximum); break;
        case 6: fold_two_widths<6>(folded, column_start, rows, mean, value, maximum); break;
        case 7: fold_two_widths<7>(folded, column_start, rows, mean, value, maximum); break;
        default: fold_uneven_columns(folded, column_start, rows, mean, value, maximum); break;
      }
    }
  }
  out.value = out.value_store.data();
  out.maximum = out.maximum_store.data();
  out.largest = largest_byte(out.maximum, W * H);
  return out;
}

void store(std::uint8_t* texel, std::uint32_t word) { std::memcpy(texel, &word, sizeof word); }

std::uint32_t packed(OverlayTexel t) {
  std::uint32_t word = 0;
  const std::uint8_t bytes[4] = {t.r, t.g, t.b, t.a};
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

OverlaySize overlay_image_size(std::uint64_t width, std::uint64_t height) {
  const float longer = static_cast<float>(std::max<std::uint64_t>(std::max(width, height), 1));
  const float f = std::min(static_cast<float>(overlay_side_limit) / longer, 1.0f);
  const auto side = [f](std::uint64_t n) {
    return static_cast<std::uint32_t>(std::max(std::round(static_cast<float>(n) * f), 1.0f));
  };
  return OverlaySize{side(width), side(height)};
}

OverlaySize selection_overlay_size(std::uint64_t width, std::uint64_t height, SelectionDisplay display,
                                   float screen_scale) {
  OverlaySize size = overlay_image_size(width, height);
  if (display == SelectionDisplay::overlay || !(screen_scale > 0.0f) || !std::isfinite(screen_scale)) return size;
  const auto on_screen = [screen_scale](std::uint64_t n, std::uint32_t side) {
    const double shown = std::floor(static_cast<double>(n) * static_cast<double>(screen_scale));
    return shown >= side ? side : static_cast<std::uint32_t>(std::max(shown, 1.0));
  };
  return OverlaySize{on_screen(width, size.width), on_screen(height, size.height)};
}

OverlayTexel overlay_tint(std::uint8_t coverage) {
  const std::uint32_t a = (255u - coverage) * 142u / 255u;
  if (a == 0) return {};
  const auto scaled = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * a + 127u) / 255u); };
  return OverlayTexel{scaled(244), scaled(49), scaled(85), static_cast<std::uint8_t>(a)};
}

std::uint8_t outline_threshold(std::uint8_t largest) {
  if (largest >= 128) return 128;
  return static_cast<std::uint8_t>(std::max((largest + 1) / 2, 1));
}

SelectionOverlayImage render_selection_overlay_image(const engine::SharedSelectionWire& selection,
                                                     SelectionDisplay display, float screen_scale) {
  SelectionOverlayImage image;
  image.selection = selection;
  image.display = display;
  if (!selection || selection->width == 0 || selection->height == 0 ||
      selection->coverage.size() != selection->width * selection->height)
    return image;
  const bool overlay = display == SelectionDisplay::overlay;
  image.size = selection_overlay_size(selection->width, selection->height, display, screen_scale);
  const ReducedPlane plane = reduce(*selection, image.size, overlay);
  const std::size_t W = image.size.width;
  const std::size_t H = image.size.height;
  // Every texel is written below.
  image.rgba.resize(W * H * 4);
  image.empty = plane.largest == 0;
  std::uint8_t* texels = image.rgba.data();
  if (overlay) {
    std::array<std::uint32_t, 256> tint;
    for (std::size_t v = 0; v < tint.size(); ++v) tint[v] = packed(overlay_tint(static_cast<std::uint8_t>(v)));
    for (std::size_t at = 0; at < W * H; ++at) store(texels + 4 * at, tint[plane.value[at]]);
    return image;
  }
  const std::uint8_t t = outline_threshold(plane.largest);
  // Every step below is a plain loop over a row that the compiler
  // vectorises. Rows of "below the threshold" flags carry one flag of
  // padding at each end, and a row of flags above the first and below the
  // last row: all set, so that the image's border is marked like an edge.
  const std::size_t P = W + 2;
  std::vector<std::uint8_t> rows(3 * P);
  std::uint8_t* above = rows.data();
  std::uint8_t* here = above + P;
  std::uint8_t* next = here + P;
  const auto below_of = [&](std::size_t y, std::uint8_t* out) {
    const std::uint8_t* m = plane.maximum + y * W;
    out[0] = 1;
    out[W + 1] = 1;
    for (std::size_t x = 0; x < W; ++x) out[x + 1] = m[x] < t ? 1 : 0;
  };
  std::fill_n(above, P, std::uint8_t{1});
  below_of(0, here);
  // The dashes of the two bands of rows: 4 pixels of white, then 4 of black.
  std::vector<std::uint32_t> dashes(2 * W);
  const std::uint32_t dash[2] = {packed({255, 255, 255, 255}), packed({0, 0, 0, 255})};
  for (std::size_t x = 0; x < W; ++x) {
    dashes[x] = dash[(x / 4) & 1];
    dashes[W + x] = dash[((x / 4) & 1) ^ 1];
  }
  std::vector<std::uint8_t> mark(W);
  for (std::size_t y = 0; y < H; ++y) {
    if (y + 1 < H)
      below_of(y + 1, next);
    else
      std::fill_n(next, P, std::uint8_t{1});
    const std::uint8_t* value = plane.value + y * W;
    const std::uint32_t* pattern = dashes.data() + ((y / 4) & 1) * W;
    const std::uint8_t* h = here + 1;
    const std::uint8_t* up = above + 1;
    const std::uint8_t* down = next + 1;
    // A pixel at or above the threshold that straddles the edge or has a
    // neighbour below it: 0xFF, else 0.
    for (std::size_t x = 0; x < W; ++x) {
      const std::uint8_t edge =
          static_cast<std::uint8_t>((value[x] < t ? 1 : 0) | h[x - 1] | h[x + 1] | up[x] | down[x]);
      mark[x] = static_cast<std::uint8_t>(0 - (edge & (h[x] ^ 1)));
    }
    std::uint8_t* row = texels + 4 * y * W;
    for (std::size_t x = 0; x < W; ++x) store(row + 4 * x, pattern[x] & (0u - (mark[x] & 1u)));
    std::swap(above, here);
    std::swap(here, next);
  }
  return image;
}

}  // namespace tavelu::desktop
