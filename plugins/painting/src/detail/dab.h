// Rendering one dab: its rectangle on the canvas and the lease of that
// rectangle through the host, in dab or stroke opacity mode, RGBA or A8.
#pragma once

#include <cstdint>

#include "detail/footprint.h"
#include "detail/pattern.h"
#include "detail/stroke_tiles.h"
#include "tavelu/abi.h"
#include "tavelu/tool_host.h"

namespace tavelu::painting::detail {

struct DabParams {
  float radius = 0.0f;
  float opacity = 0.0f;
  float hardness = 1.0f;
  uint32_t color = 0;
  uint8_t erasing = 0;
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

// Whether the host table lends origin tiles for an RGBA or an A8 target.
bool host_offers_origin(const ToolHostTable* host, bool mask);

}  // namespace tavelu::painting::detail
