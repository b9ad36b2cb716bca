#include "desktop/canvas/overlays/selection_overlay_image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelu::desktop {

namespace {

// The value and maximum bytes of every image pixel.
struct ReducedPlane {
  std::vector<std::uint8_t> value;
  std::vector<std::uint8_t> maximum;
  std::uint8_t largest = 0;
};

ReducedPlane reduce(const engine::SelectionWire& plane, OverlaySize size, bool mean) {
  const std::uint64_t w = plane.width;
  const std::uint64_t h = plane.height;
  const std::uint8_t* bytes = plane.coverage.data();
  ReducedPlane out;
  const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
  if (size.width == w && size.height == h) {
    out.value.assign(bytes, bytes + count);
    out.maximum = out.value;
    for (const std::uint8_t b : out.value) out.largest = std::max(out.largest, b);
    return out;
  }
  out.value.resize(count);
  out.maximum.resize(count);
  // Column k covers plane columns ⌊k·w/W⌋ up to ⌊(k+1)·w/W⌋.
  std::vector<std::uint64_t> column_start(size.width + 1);
  for (std::uint64_t k = 0; k <= size.width; ++k) column_start[k] = k * w / size.width;
  std::vector<std::uint32_t> sum(size.width);
  std::vector<std::uint8_t> low(size.width);
  std::vector<std::uint8_t> high(size.width);
  for (std::uint64_t r = 0; r < size.height; ++r) {
    const std::uint64_t row_begin = r * h / size.height;
    const std::uint64_t row_end = (r + 1) * h / size.height;
    std::fill(sum.begin(), sum.end(), 0u);
    std::fill(low.begin(), low.end(), std::uint8_t{255});
    std::fill(high.begin(), high.end(), std::uint8_t{0});
    for (std::uint64_t y = row_begin; y < row_end; ++y) {
      const std::uint8_t* row = bytes + y * w;
      for (std::uint32_t k = 0; k < size.width; ++k) {
        std::uint32_t s = 0;
        std::uint8_t lo = low[k];
        std::uint8_t hi = high[k];
        for (std::uint64_t x = column_start[k]; x < column_start[k + 1]; ++x) {
          const std::uint8_t b = row[x];
          s += b;
          lo = std::min(lo, b);
          hi = std::max(hi, b);
        }
        sum[k] += s;
        low[k] = lo;
        high[k] = hi;
      }
    }
    const std::uint64_t rows = row_end - row_begin;
    for (std::uint32_t k = 0; k < size.width; ++k) {
      const std::size_t at = r * size.width + k;
      const std::uint64_t n = rows * (column_start[k + 1] - column_start[k]);
      out.maximum[at] = high[k];
      out.value[at] = mean ? static_cast<std::uint8_t>((sum[k] + n / 2) / n) : low[k];
      out.largest = std::max(out.largest, high[k]);
    }
  }
  return out;
}

void put(std::vector<std::uint8_t>& rgba, std::size_t at, OverlayTexel t) {
  rgba[at * 4 + 0] = t.r;
  rgba[at * 4 + 1] = t.g;
  rgba[at * 4 + 2] = t.b;
  rgba[at * 4 + 3] = t.a;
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
                                                     SelectionDisplay display) {
  SelectionOverlayImage image;
  image.selection = selection;
  image.display = display;
  if (!selection || selection->width == 0 || selection->height == 0 ||
      selection->coverage.size() != selection->width * selection->height)
    return image;
  const bool overlay = display == SelectionDisplay::overlay;
  image.size = overlay_image_size(selection->width, selection->height);
  const ReducedPlane plane = reduce(*selection, image.size, overlay);
  const std::uint32_t W = image.size.width;
  const std::uint32_t H = image.size.height;
  image.rgba.assign(static_cast<std::size_t>(W) * H * 4, 0);
  image.empty = plane.largest == 0;
  if (overlay) {
    std::array<OverlayTexel, 256> tint;
    for (std::size_t v = 0; v < tint.size(); ++v) tint[v] = overlay_tint(static_cast<std::uint8_t>(v));
    for (std::size_t at = 0; at < plane.value.size(); ++at) put(image.rgba, at, tint[plane.value[at]]);
    return image;
  }
  const std::uint8_t t = outline_threshold(plane.largest);
  const auto below = [&](std::uint32_t x, std::uint32_t y) { return plane.maximum[std::size_t(y) * W + x] < t; };
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      const std::size_t at = std::size_t(y) * W + x;
      if (plane.maximum[at] < t) continue;
      const bool marked = plane.value[at] < t || x == 0 || y == 0 || x + 1 == W || y + 1 == H || below(x - 1, y) ||
                          below(x + 1, y) || below(x, y - 1) || below(x, y + 1);
      if (!marked) continue;
      const bool white = ((x / 4) + (y / 4)) % 2 == 0;
      put(image.rgba, at, white ? OverlayTexel{255, 255, 255, 255} : OverlayTexel{0, 0, 0, 255});
    }
  }
  return image;
}

}  // namespace tavelu::desktop
