#pragma once
// The Free Transform frame on the Canvas tab: while it takes input, the
// frame's pen samples and pointer events drive its handles (and nothing
// else on the canvas); it is drawn over the picture in the accent colour.

#include <cstdint>

#include "desktop/canvas/canvas_tab.h"
#include "desktop/canvas/view_mapping.h"

struct ImDrawList;

namespace tavelu::desktop {

struct App;
struct CanvasPlacement;

// Open for the live document, revision and active layer, its target ready
// and the painting session letting it act.
bool free_transform_handles_live(const App& app);

// Feeds this frame's input to the handles; true when it took the input.
bool route_free_transform_input(App& app, const CanvasFrame& frame, const CanvasPlacement& placement, bool hovered);

void draw_free_transform_frame(const App& app, ImDrawList& draw, const CanvasPlacement& placement,
                               std::uint32_t accent);

}  // namespace tavelu::desktop
