#pragma once
// The panel bodies the dock area draws through the tab viewer, routed by
// the panel's kind: each panel family adds its own line to the router.
// A panel that is not built yet shows an empty body.

#include "desktop/docking/dock_services.h"

namespace tavelu::desktop {

struct App;

void draw_panel_body(App& app, const PanelBody& body);

}  // namespace tavelu::desktop
