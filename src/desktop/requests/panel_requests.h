#pragma once
// Requests that bring a panel tab forward in the main window's layout.

#include "common/json/json.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct App;

// The tab of the first registered panel of that kind, in panel id order,
// shown in a checked copy of the layout, after the layout held aside by
// Toggle Panels, when there is one, has come back; "Panel Plugin Disabled" on the
// status line when no registered panel has the kind.
void show_panel(App& app, PanelKind kind);

// nodes.open: the Workflow tab when "value" has "mode": "workflow", else the
// Nodes tab.
void open_nodes_request(App& app, const json::Value& request);

}  // namespace tavelu::desktop
