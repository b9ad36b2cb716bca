#pragma once
// Requests that bring a panel tab forward in the main window's layout.

#include "common/json/json.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;

// The tab of the first registered panel of that kind, in panel id order,
// shown in a checked copy of the layout, after the layout held aside by
// Toggle Panels, when there is one, has come back; "Panel Plugin Disabled" on the
// status line when no registered panel has the kind.
void show_panel(App& app, PanelKind kind);

// Before a text field of the Layers panel takes the keyboard: the panel
// shown (a hidden one first), then the window that shows it out of the
// minimised state and given the focus unless it is the main window and
// already has it. That window, or null when the panel has no tab.
windowing::NativeWindow* focus_layers_panel_window(App& app);
// The window that shows the Layers tab (a float drawn inside the main
// window counts as the main window); null when the panel has no tab.
windowing::NativeWindow* layers_panel_window(App& app);

// nodes.open: the Workflow tab when "value" has "mode": "workflow", else the
// Nodes tab.
void open_nodes_request(App& app, const json::Value& request);

}  // namespace tavelu::desktop
