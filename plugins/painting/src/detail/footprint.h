// The footprint of one dab: its semi-axes, extents, tip level and mirror,
// the coverage of a pixel on the general path and the span of a row worth
// visiting. Coverage is f32 throughout; the centre is kept in f64 and each
// pixel offset is rounded once to f32, so a replay gives the same bits.
#pragma once

#include <cstdint>

#include "detail/pattern.h"

namespace tavelu::painting::detail {

struct TipGeometry {
  uint32_t shape = 0;  // 0 round, 1 square
  float roundness = 1.0f;
  float cosine = 1.0f;
  float sine = 0.0f;
};

struct DabFootprint {
  uint32_t shape = 0;
  float roundness = 1.0f;
  float cosine = 1.0f;
  float sine = 0.0f;
  float long_radius = 0.5f;   // R
  float short_radius = 0.5f;  // G
  float inverse_long = 2.0f;
  float inverse_short = 2.0f;
  float extent_x = 0.0f;
  float extent_y = 0.0f;
  double center_x = 0.0;
  double center_y = 0.0;
  float hardness = 1.0f;
  const TipMipChain* tip = nullptr;
  const TextureTile* texture = nullptr;
  uint32_t level = 64;
  float level_fraction = 0.0f;
  uint32_t mirror = 0;
  bool fast = false;  // round, roundness 1, no bitmap or texture
};

// Fills everything but the centre and hardness from the geometry and radius.
// `unmirrored_sine` is the tip's sine before symmetry; `mirror` bit 0 across
// the vertical axis, bit 1 across the horizontal one.
void make_footprint(DabFootprint& footprint, float radius, const TipGeometry& geometry,
                    float unmirrored_sine, uint32_t mirror, const TipMipChain* tip,
                    const TextureTile* texture);

// Coverage 0..1 of the pixel (px, py) whose centre lies (dx, dy) from the dab
// centre; the general path of every tip.
float general_coverage(const DabFootprint& footprint, float dx, float dy, uint32_t px, uint32_t py);

// Columns [first, end) of a row worth visiting on the general path, relative
// to the canvas; empty when first >= end. False when a bound is out of range.
bool general_row_span(const DabFootprint& footprint, float dy, int64_t& first, int64_t& end);

}  // namespace tavelu::painting::detail
