#pragma once
// The Canvas tab while the Liquify dialog is open: every pen sample and
// pointer event of the frame drives the Liquify stroke instead of the
// painting tools, and the brush circles and mirror axes are drawn over the
// document.

#include <cstdint>

#include "desktop/canvas/canvas_tab.h"

struct ImDrawList;

namespace tavelu::desktop {

struct App;
struct CanvasPlacement;

// Takes the frame's input when the dialog is open; true then.
bool route_liquify_input(App& app, const CanvasFrame& frame, const CanvasPlacement& placement, bool hovered,
                         std::uint32_t mouse_time);

void draw_liquify_brush(const App& app, ImDrawList& draw, const CanvasPlacement& placement, std::uint32_t accent);

}  // namespace tavelu::desktop
