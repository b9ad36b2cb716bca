#pragma once
// The body of one docked panel tab, by its kind: the Color and Brush
// panels, and the panels plugins declare (a column of their buttons). The
// dock tab viewer hands each visible tab here; the settings page does too
// for its live previews.

#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct App;

void show_panel_tab_body(PanelTab tab, App& app);

}  // namespace tavelu::desktop
