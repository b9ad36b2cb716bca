#pragma once
// The Nodes tab of the compositing panel, drawn once per frame.

#include "ui/frame_clock.h"

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::nodes {

// `repaints` gets the frames Live Preview needs while an edit waits.
void show_nodes_tab(App& app, ui::RepaintRequests* repaints);

}  // namespace tavelu::desktop::nodes
