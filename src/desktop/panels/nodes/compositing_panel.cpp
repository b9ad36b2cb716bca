/*
 * Draws the histogram and the nodes tab in that order, handing the repaint requests to the nodes
 * tab.
 */
#include "desktop/panels/nodes/compositing_panel.h"

#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/nodes_tab.h"

namespace tavelu::desktop::nodes {

void show_compositing_panel(App& app, ui::RepaintRequests* repaints) {
  show_histogram_panel(app);
  show_nodes_tab(app, repaints);
}

}  // namespace tavelu::desktop::nodes
