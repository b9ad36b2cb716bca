#pragma once
// Bringing a panel's tab forward: the tab already in the layout becomes its
// leaf's active tab and the leaf the focused one; a Nodes or Workflow tab
// not yet in it opens below the canvas, which keeps the upper 0.42; any
// other goes to the focused leaf of the main surface.

#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

inline constexpr float canvas_share_above_graph_tab = 0.42f;

// Edits the layout in place; callers edit a copy and check it.
void show_panel_tab(DockLayout& layout, PanelTab tab);

}  // namespace tavelu::desktop
