#pragma once
// A window command's "focus" as far as the dock shows it: the panel's tab
// becomes the active one of its group, and the group the focused one.

#include <string_view>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// False when no registered panel has the id or its tab is not in the layout.
bool focus_panel_tab(DockLayout& layout, const PanelTable& panels, std::string_view panel);

}  // namespace tavelu::desktop
