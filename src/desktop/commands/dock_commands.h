#pragma once
// The dock layout commands: hiding every panel but the canvas and back,
// toggling one panel, the default layout again, the mirrored layout and
// two panels sharing one node.

#include <cstdint>
#include <vector>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct App;

void toggle_panels(App& app);
void toggle_panel(App& app, PanelKind kind);
// The saved Toggle Panels layout forgotten, the default layout for the side
// width with the plugin panels.
void reset_dock_layout(App& app, float width);
// The same for the width the screen gives the dock area now.
void reset_dock_layout_to_screen(App& app);
// Left and right exchanged: horizontal splits swap their children and take
// 1 - f; vertical splits and leaves stay.
void mirror_dock_tree(std::vector<DockNode>& nodes);
void mirror_main_layout(App& app);
// `moved` leaves its node and joins the focused leaf after `shown` is shown.
void group_panel_tabs(App& app, PanelKind moved, PanelKind shown);

}  // namespace tavelu::desktop
