#include "desktop/panels/nodes/compositing_panel.h"

#include <imgui.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "desktop/panels/nodes/plugin_text.h"

namespace tavelu::desktop::nodes {

void show_compositing_panel(App& app, ui::RepaintRequests* repaints) {
  ImGui::TextUnformatted(compositing_text(tr_key("Image Compositing")));
  ImGui::Dummy(ImVec2(0, 3));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 3));
  show_histogram_panel(app);
  show_nodes_tab(app, repaints);
}

}  // namespace tavelu::desktop::nodes
