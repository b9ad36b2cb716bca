// What the fill kernels paint into the active layer's pixel block: the plain
// colour fill, the gradient, and the flood fills, direct or through a fill
// mask. The target is always the whole layer, W x H, stride W.
#pragma once

#include <cstdint>

#include "detail/pixel.h"
#include "tavelu/abi.h"

namespace tavelu::native_paint::detail {

struct Layer {
  std::uint32_t* pixels;
  std::uint32_t width;
  std::uint32_t height;
};

// Every pixel receives the colour with its own alpha (normal, or alpha
// locked on a locked layer).
void fill_color(const Layer& layer, std::uint32_t color, bool alpha_locked);

struct GradientSpec {
  float x0, y0, x1, y1;
  std::uint32_t start;  // colours, alphas multiplied by the opacity
  std::uint32_t end;
  std::uint32_t spread;  // 0 pad, 1 repeat, 2 reflect
  bool radial;
};
void fill_gradient(const Layer& layer, const GradientSpec& gradient, bool alpha_locked);

struct FloodSpec {
  std::uint32_t seed_x, seed_y;
  std::uint32_t color;
  std::uint32_t tolerance;  // 0..255
  bool contiguous;
  LayRule rule;
};
// The direct flood fill: the layer's own pixels compared with the seed's,
// no selection, no reference, no gap closing, no expand or feather.
void flood_fill(const Layer& layer, const FloodSpec& fill);

struct MaskedSpec {
  FloodSpec flood;
  const std::uint32_t* sample;  // the raster compared; the layer itself when null
  MaskView selection;           // all zero for none; checked by the caller
  std::int32_t expand;          // -32..32
  std::uint32_t feather;        // 0..32
  std::uint32_t close_gap;      // 0..8
  bool follow_ends;
};
// The two-stage fill: a fill mask from the sample, then the colour laid
// through it with a per-pixel coverage.
void masked_fill(const Layer& layer, const MaskedSpec& fill);

}  // namespace tavelu::native_paint::detail
