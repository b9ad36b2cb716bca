#pragma once
// Showing a panel's tab: the tab in the layout becomes its leaf's active tab
// and that leaf the focused node; a missing Nodes or Workflow tab opens
// below the canvas, any other missing tab in the focused leaf.

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct App;

// The share of the canvas node's height the canvas keeps above a graph tab
// opened below it.
inline constexpr float canvas_share_above_graph = 0.42f;

void show_tab_in_layout(DockLayout& layout, PanelTab tab);

// Shows the first registered panel of the kind (a held-aside layout comes
// back first); "Panel Plugin Disabled" on the status line when no panel of
// that kind is registered.
void show_panel(App& app, PanelKind kind);

}  // namespace tavelu::desktop
