#pragma once
// The small panel beside the brush while its size and hardness are dragged:
// "Size" and the live diameter, "Hardness" and its percentage, next to the
// tip outline at the drag's anchor.

#include <imgui.h>

#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/gestures/brush_adjust.h"
#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

struct HudSpacing {
  // max(panel_padding, 3) and max(item_spacing, 2).
  float padding = 3.0f;
  float gap = 2.0f;
};

// Right of the brush, or left of it when the right would pass the clip's
// edge; kept g inside the clip either way.
ViewRect brush_adjust_panel_rect(ViewPoint anchor, float screen_radius, float scale, ViewPoint panel_size,
                                 HudSpacing spacing, ViewRect clip);

struct HudLook {
  CanvasPalette palette;
  float font_size = 13.0f;
  float corner_radius = 4.0f;
  HudSpacing spacing;
};

void draw_brush_adjust_hud(ImDrawList& painter, const BrushAdjustState& adjust, float zoom, const HudLook& look,
                           ViewRect clip);

}  // namespace tavelu::desktop
