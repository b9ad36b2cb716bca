/*
 * Draws and measures the tab's text rows, passing each English key through the compositing
 * plugin's translation before ImGui sees it. The drawing functions write to the caller's variable
 * on a click and otherwise leave it alone, so the choice lives with the caller between frames.
 */
#include "desktop/panels/nodes/panel_text.h"

#include <algorithm>

#include <imgui.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {

float measure_panel_text(const char* english, float wrap_width) {
  // ImGui turns wrapping off at a width of zero or below, so the floor of 1 keeps the text
  // wrapped.
  return ImGui::CalcTextSize(compositing_text(english), nullptr, false, std::max(wrap_width, 1.0f)).y;
}

void show_composition_view_switch(NodesView& view) {
  const auto choice = [&](const char* english, NodesView chosen) {
    const char* label = compositing_text(english);
    // Sized to its text, because a Selectable of zero width would fill the row and leave no room
    // for the second choice.
    if (ImGui::Selectable(label, view == chosen, 0, ImGui::CalcTextSize(label))) view = chosen;
  };
  choice(tr_key("Actual Composition"), NodesView::actual_composition);
  // Apart enough that the chosen one's highlight does not touch the other.
  ImGui::SameLine(0, 3 * ImGui::GetStyle().ItemSpacing.x);
  choice(tr_key("Layer Filters"), NodesView::layer_filters);
}

void show_actual_composition_header(bool& fit) {
  ImGui::AlignTextToFramePadding();
  ui::strong_text(compositing_text(tr_key("Actual Composition")));
  ImGui::SameLine();
  if (ImGui::Button(compositing_text(tr_key("Fit Graph")))) fit = true;
}

}  // namespace tavelu::desktop::nodes
