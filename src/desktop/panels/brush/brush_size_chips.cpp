#include "desktop/panels/brush/brush_size_chips.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/panels/brush/brush_panel_facts.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

bool brush_size_chip_selected(float radius, int diameter) {
  return std::fabs(2.0f * radius - static_cast<float>(diameter)) < 0.1f;
}

void show_brush_size_chips(float height, float& radius) {
  ImGui::PushID("brush-size-chips");
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  for (std::size_t i = 0; i < brush_size_diameters.size(); ++i) {
    const int diameter = brush_size_diameters[i];
    const std::string number = std::to_string(diameter);
    const i18n::TranslatedText label = i18n::tr(number);
    const float width = std::max(32.0f, ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x);
    // A narrow panel wraps the chips rather than cutting the last ones off.
    if (i > 0) same_line_or_wrap(width);
    ImGui::PushID(diameter);
    // The radius as it stands when this chip is drawn: a click on an
    // earlier chip counts already.
    if (ImGui::Selectable(label, brush_size_chip_selected(radius, diameter), 0, ImVec2(width, height)))
      radius = static_cast<float>(diameter) * 0.5f;
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

}  // namespace tavelu::desktop
