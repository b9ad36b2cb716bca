/*
 * Draws the Nodes tab as a child window along the right edge of the dock area, at most 560 wide,
 * and draws nothing when its width or height is below 80.
 */
#include "desktop/panels/nodes/nodes_panel_seam.h"

#include <algorithm>

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "i18n/tr.h"
#include "windowing/window_system.h"

namespace tavelu::desktop::nodes {

void draw_compositing_panel_seam(App& app, windowing::NativeWindow& window, ImVec2 dock_min, ImVec2 dock_max) {
  const float width = std::min(560.0f, dock_max.x - dock_min.x);
  const float height = dock_max.y - dock_min.y;
  if (width < 80.0f || height < 80.0f) return;
  // A dock from x 0 to 1000 puts the panel at 440.
  ImGui::SetCursorScreenPos(ImVec2(dock_max.x - width, dock_min.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
  if (ImGui::BeginChild("##compositing-panel", ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding)) {
    ImGui::TextUnformatted(i18n::tr("Image Compositing"));
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    show_nodes_tab(app, &window.repaints());
  }
  // ImGui wants EndChild even when BeginChild returned false, so it stands outside the condition.
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

}  // namespace tavelu::desktop::nodes
