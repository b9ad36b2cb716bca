#pragma once
// The compositing panel's tab below the heading the dock draws: the
// Histogram section, then the Nodes tab.

namespace tavelu::ui {
class RepaintRequests;
}

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::nodes {

void show_compositing_panel(App& app, ui::RepaintRequests* repaints);

}  // namespace tavelu::desktop::nodes
