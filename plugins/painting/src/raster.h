// Dab rendering: footprint, coverage and the four lease kernels (RGBA and A8,
// dab and stroke opacity mode). Coverage is computed in f32 throughout, the
// dab centre is kept in f64 and each pixel offset is rounded once to f32, so
// a replay gives the same pixels bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pattern.h"
#include "tavelu/abi.h"
#include "tavelu/tool_host.h"

namespace tavelu::painting {

struct DabParams {
  float radius = 0.0f;
  float opacity = 0.0f;
  float hardness = 1.0f;
  uint32_t color = 0;
  uint8_t erasing = 0;
};

struct TipGeometry {
  uint32_t shape = 0;  // 0 round, 1 square
  float roundness = 1.0f;
  float cosine = 1.0f;
  float sine = 0.0f;
};

inline constexpr uint32_t kTileSide = 64;
inline constexpr uint32_t kTileSamples = kTileSide * kTileSide;
inline constexpr uint32_t kMaxStrokeTiles = 4096;
inline constexpr uint32_t kPooledTiles = 64;
inline constexpr uint16_t kNoTile = 0xFFFF;

using TileBuffer = std::array<uint16_t, kTileSamples>;

// Accumulated 16-bit stroke coverage per canvas pixel, in 64 x 64 tiles.
struct StrokeTileMap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t columns = 0;
  std::vector<uint16_t> index;
  std::vector<std::unique_ptr<TileBuffer>> buffers;  // [0, in_use) in use, rest pooled
  uint32_t in_use = 0;

  bool prepare(uint32_t canvas_width, uint32_t canvas_height);
  // Gives every tile under the rectangle a cleared buffer. False past the
  // per-stroke limit.
  bool reserve(const EditRegion& region);
  uint16_t* tile_for(uint32_t x, uint32_t y) {
    const uint16_t slot = index[(y / kTileSide) * columns + x / kTileSide];
    return slot == kNoTile ? nullptr : buffers[slot]->data();
  }
  // Keeps at most kPooledTiles buffers for the next stroke.
  void release_to_pool();
};

// What a contact's dabs share.
struct DabTarget {
  const ToolHostTable* host = nullptr;
  uint32_t canvas_width = 0;
  uint32_t canvas_height = 0;
  bool mask_painting = false;
  bool alpha_lock = false;
  bool stroke_opacity = false;
  float flow = 1.0f;
  const MaskView* clip_mask = nullptr;  // null without clipping
  const TipMipChain* tip = nullptr;
  const TextureTile* texture = nullptr;
  uint8_t grey = 0;                     // the colour as a mask value
  StrokeTileMap* tiles = nullptr;       // stroke opacity mode
  bool failed = false;
};

// Renders one dab through the host's lease. `unmirrored_sine` is the tip's
// sine before symmetry; `mirror` bit 0 across the vertical axis, bit 1
// across the horizontal one. Sets target.failed when a lease fails.
void render_dab(DabTarget& target, double x, double y, const DabParams& dab,
                const TipGeometry& geometry, float unmirrored_sine, uint32_t mirror);

// The footprint and coverage of a dab, shared with the tip preview.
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
void make_footprint(DabFootprint& footprint, float radius, const TipGeometry& geometry,
                    float unmirrored_sine, uint32_t mirror, const TipMipChain* tip,
                    const TextureTile* texture);

// Coverage 0..1 of the pixel (px, py) whose centre lies (dx, dy) from the dab
// centre; the general path of every tip.
float general_coverage(const DabFootprint& footprint, float dx, float dy, uint32_t px, uint32_t py);

// Columns [first, end) of a row worth visiting on the general path, relative
// to the canvas; empty when first >= end.
void general_row_span(const DabFootprint& footprint, float dy, int64_t& first, int64_t& end);

// Whether the host table lends origin tiles for an RGBA or an A8 target.
bool host_offers_origin(const ToolHostTable* host, bool mask);

// Straight-alpha source-over of colour with alpha a onto a pixel.
uint32_t blend_over(uint32_t color, uint32_t alpha, uint32_t destination);

}  // namespace tavelu::painting
