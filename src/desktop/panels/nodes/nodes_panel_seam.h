#pragma once
// Until the frame body draws the dock with its panel bodies, the
// compositing panel is drawn at the right of the dock area so the Nodes tab
// can be used and looked at.

#include <imgui.h>

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::nodes {

void draw_compositing_panel_seam(App& app, windowing::NativeWindow& window, ImVec2 dock_min, ImVec2 dock_max);

}  // namespace tavelu::desktop::nodes
