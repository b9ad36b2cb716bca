// Brush tips from pixels and tip swatches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "detail/footprint.h"
#include "detail/options.h"
#include "detail/pattern.h"
#include "entries.h"
#include "tavelu/support/checks.h"

namespace tavelu::painting {

namespace {

using namespace detail;

// Builds a square brush tip from an image and draws a swatch of a configured tip. tip_source turns
// pixels and an optional mask into coverage, finds the box around the content, centers it in a
// square and averages that square down to the tip grid with exact integer area weights.
// tip_preview instead sets up one dab footprint and samples its coverage at pixel centers. Both
// return 1 for input they refuse and 0 on success.
uint32_t luma(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF;
  const uint32_t g = (pixel >> 8) & 0xFF;
  const uint32_t b = pixel & 0xFF;
  return (54 * r + 183 * g + 19 * b + 128) >> 8;
}

// Overlap, in 1/128 pixel, of cell k with box pixel p along one axis.
struct AxisCells {
  // For each cell, the pixels it touches and their overlaps.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> cells;

  AxisCells(uint64_t side, uint64_t extent) : cells(kTipSide) {
    // Half the difference between side and extent, in 1/128 pixel, centers the shorter axis. For
    // side 10 and extent 6 it is 256 units, or 2 pixels.
    const int64_t shift = 64 * static_cast<int64_t>(side - extent);
    const int64_t limit = 128 * static_cast<int64_t>(extent);
    for (uint32_t k = 0; k < kTipSide; ++k) {
      // A cell is 2 * side units wide, so 64 cells span the square. With side 10 and extent 6,
      // cell 12 covers 240..260, which becomes 0..4 after shift and clamp: 4 units of pixel 0.
      // Cells 0 to 11 collapse to nothing and stay empty.
      const int64_t start = std::clamp<int64_t>(2 * static_cast<int64_t>(side) * k - shift, 0, limit);
      const int64_t end = std::clamp<int64_t>(2 * static_cast<int64_t>(side) * (k + 1) - shift, 0, limit);
      if (start >= end) continue;
      for (int64_t p = start / 128; p * 128 < end; ++p) {
        const int64_t overlap = std::min(end, p * 128 + 128) - std::max(start, p * 128);
        if (overlap > 0) cells[k].emplace_back(static_cast<uint32_t>(p), static_cast<uint32_t>(overlap));
      }
    }
  }
};

}  // namespace

uint32_t tip_source(const RasterView* source, const MaskView* mask, uint32_t mode, uint8_t* out,
                    uint64_t out_length) {
  if (mode > 2 || source == nullptr || mask == nullptr || out == nullptr || out_length != kTipBytes) return 1;
  if (source->x != 0 || source->y != 0 || source->data == nullptr || !support::aligned(source->data, 4)) return 1;
  const uint32_t width = source->width;
  const uint32_t height = source->height;
  if (!support::valid_side(width) || !support::valid_side(height)) return 1;
  if (source->stride < width || source->len < support::view_extent(width, height, source->stride)) return 1;
  const bool has_mask = mask->data != nullptr;
  if (has_mask) {
    if (mask->width != width || mask->height != height || mask->stride < width ||
        mask->len < support::view_extent(width, height, mask->stride))
      return 1;
  } else if (!support::mask_absent(*mask) || mode == TAVELU_TIP_SOURCE_SELECTION) {
    return 1;
  }

  const auto* pixels = static_cast<const uint32_t*>(source->data);
  std::vector<uint8_t> coverage(size_t{width} * height);
  uint32_t box_x0 = width, box_y0 = height, box_x1 = 0, box_y1 = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[uint64_t{y} * source->stride + x];
      const uint32_t alpha = pixel >> 24;
      const uint32_t m = has_mask ? mask->data[uint64_t{y} * mask->stride + x] : 255;
      uint32_t q;
      bool content;
      if (mode == TAVELU_TIP_SOURCE_SELECTION) {
        q = m;
      } else if (mode == TAVELU_TIP_SOURCE_INK) {
        // The divisor is 255 * 255 and 0x7F00 is half of it rounded down, so the product of three
        // bytes is rounded to the nearest byte.
        q = ((255 - luma(pixel)) * alpha * m + 0x7F00) / 65025;
      } else {
        q = has_mask ? (alpha * m + 127) / 255 : alpha;
      }
      if (has_mask) {
        // With a mask the box follows the mask, even where the pixels are transparent.
        content = m != 0;
      } else if (mode == TAVELU_TIP_SOURCE_INK) {
        // True exactly when q above rounds to at least 1 with m = 255, so ink too faint to
        // register doesn't widen the box.
        content = (255 - luma(pixel)) * alpha * 255 > 0x7F00;
      } else {
        content = alpha != 0;
      }
      coverage[size_t{y} * width + x] = static_cast<uint8_t>(q);
      if (content) {
        box_x0 = std::min(box_x0, x);
        box_y0 = std::min(box_y0, y);
        box_x1 = std::max(box_x1, x + 1);
        box_y1 = std::max(box_y1, y + 1);
      }
    }
  }
  // No content leaves the box at its inverted start values. An empty tip is a success, and
  // returning here keeps side from being 0 in the division below.
  if (box_x0 >= box_x1) {
    std::memset(out, 0, kTipBytes);
    return 0;
  }
  const uint64_t box_width = box_x1 - box_x0;
  const uint64_t box_height = box_y1 - box_y0;
  const uint64_t side = std::max(box_width, box_height);
  const AxisCells columns(side, box_width);
  const AxisCells rows(side, box_height);

  // Horizontal sums per box row and output column, then the vertical pass.
  std::vector<uint64_t> row_sums(box_height * kTipSide, 0);
  for (uint64_t y = 0; y < box_height; ++y) {
    const uint8_t* row = coverage.data() + (box_y0 + y) * width + box_x0;
    for (uint32_t k = 0; k < kTipSide; ++k) {
      uint64_t sum = 0;
      for (const auto& [p, overlap] : columns.cells[k]) sum += uint64_t{row[p]} * overlap;
      row_sums[y * kTipSide + k] = sum;
    }
  }
  uint8_t result[kTipBytes];
  // Area of one cell in squared units, (2 * side)^2. Full coverage sums to 255 times this and
  // gives 255; cells in the margin sum to less or to 0.
  const uint64_t denominator = 4 * side * side;
  for (uint32_t ky = 0; ky < kTipSide; ++ky) {
    for (uint32_t kx = 0; kx < kTipSide; ++kx) {
      uint64_t sum = 0;
      for (const auto& [p, overlap] : rows.cells[ky]) sum += row_sums[uint64_t{p} * kTipSide + kx] * overlap;
      result[ky * kTipSide + kx] = static_cast<uint8_t>((sum + 2 * side * side) / denominator);
    }
  }
  // The source was fully read and the result finished before out is touched.
  std::memcpy(out, result, kTipBytes);
  return 0;
}

uint32_t tip_preview(const TipPreviewRequest* request, uint8_t* out, uint64_t out_length) {
  if (request == nullptr || out == nullptr || out_length != TAVELU_PREVIEW_BYTES) return 1;
  const TipPreviewRequest& r = *request;
  if (r.reserved != 0 || r.tip_shape >= 2) return 1;
  if (!std::isfinite(r.roundness) || !(r.roundness >= 0.25f && r.roundness <= 1.0f)) return 1;
  if (!std::isfinite(r.angle) || std::fabs(r.angle) > 180.0f) return 1;
  // Written as a negated range so that NaN is refused too.
  if (!(r.hardness >= 0.0f && r.hardness <= 1.0f)) return 1;
  PatternInputs inputs;
  inputs.bitmap = r.tip_bitmap;
  inputs.bitmap_length = r.tip_bitmap_length;
  inputs.texture_kind = r.texture;
  inputs.texture_scale = r.texture_scale;
  inputs.texture_depth = r.texture_depth;
  Patterns patterns;
  if (!build_patterns(inputs, nullptr, nullptr, patterns)) return 1;

  TipGeometry geometry;
  geometry.shape = r.tip_shape;
  geometry.roundness = r.roundness;
  angle_cosine_sine(r.angle, geometry.cosine, geometry.sine);
  DabFootprint fp;
  // The footprint takes plain pointers to the tip and texture, so patterns has to outlive the
  // loop. Radius 32 around the center 48 leaves room for a turned square, whose corners lie about
  // 45.3 away.
  make_footprint(fp, 32.0f, geometry, geometry.sine, 0, patterns.tip.get(), patterns.texture.get());
  fp.center_x = 48.0;
  fp.center_y = 48.0;
  fp.hardness = r.hardness;
  for (uint32_t row = 0; row < 96; ++row) {
    for (uint32_t column = 0; column < 96; ++column) {
      // Offset of the pixel's center: column 0 is at -47.5 and column 95 at 47.5.
      const float dx = static_cast<float>(column) + 0.5f - 48.0f;
      const float dy = static_cast<float>(row) + 0.5f - 48.0f;
      const float coverage = general_coverage(fp, dx, dy, column, row);
      const float value = std::clamp(std::round(coverage * 255.0f), 0.0f, 255.0f);
      out[row * 96 + column] = static_cast<uint8_t>(value);
    }
  }
  return 0;
}

}  // namespace tavelu::painting
