#pragma once
// The panel bodies the dock area draws through the tab viewer, routed by
// the panel's kind: each panel family adds its own line to the router.
// A panel that is not built yet shows an empty body.

#include "desktop/docking/dock_services.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;

// `window` is the native window the body is drawn in.
void draw_panel_body(App& app, const PanelBody& body, windowing::NativeWindow& window);

}  // namespace tavelu::desktop
