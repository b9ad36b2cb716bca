#include "desktop/panels/layers/menu_drawing.h"

#include <algorithm>

#include <imgui.h>

#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

void entry_tooltip(const MenuEntryModel& entry, float font_size) {
  if (entry.tooltip.empty() && entry.tooltip_lines.empty()) return;
  float wrap = 22.0f * font_size;
  if (!entry.tooltip.empty() && !entry.tooltip_lines.empty())
    wrap = std::min(wrap, 0.8f * ImGui::GetMainViewport()->WorkSize.x);
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(wrap, 1.0f));
  if (!entry.tooltip.empty()) ImGui::TextUnformatted(i18n::tr(entry.tooltip));
  for (const std::string& line : entry.tooltip_lines) ImGui::TextUnformatted(line.c_str());
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

}  // namespace

std::optional<Action> draw_menu_entry(const MenuEntryModel& entry, float font_size) {
  switch (entry.kind) {
    case MenuEntryModel::Kind::separator:
      ImGui::Separator();
      return std::nullopt;
    case MenuEntryModel::Kind::label:
      ImGui::TextUnformatted(i18n::tr(entry.label));
      return std::nullopt;
    case MenuEntryModel::Kind::submenu:
      return std::nullopt;
    case MenuEntryModel::Kind::button:
      break;
  }
  const bool clicked = ImGui::MenuItem(i18n::tr(entry.label), nullptr, false, entry.enabled);
  const bool show_tip = entry.enabled ? ImGui::IsItemHovered()
                                      : entry.tooltip_when_disabled &&
                                            ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  if (show_tip) entry_tooltip(entry, font_size);
  if (!clicked || !entry.enabled || !entry.request) return std::nullopt;
  ImGui::CloseCurrentPopup();
  return entry.request;
}

}  // namespace tavelu::desktop
