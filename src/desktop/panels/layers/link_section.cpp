/*
 * Draws the Layers panel's pair of link buttons and, below them, the notice about the active
 * layer's link. The document's link state is read once before drawing and decides which button is
 * enabled. A click changes no layer here: it appends a request to the caller's list. One width
 * estimate serves both the choice between one line and two and the size of the buttons, so those
 * two agree.
 */
#include "desktop/panels/layers/link_section.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/panels/layers/layer_links.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/row_painting.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using i18n::tr_format;

struct LinkButton {
  const char* label;
  const char* tooltip;
  bool linked;
};

constexpr LinkButton link_buttons[] = {{tr_key("Link"), tr_key("Link Selected"), true},
                                       {tr_key("Unlink"), tr_key("Unlink Selected"), false}};

// Measures at the look's own font size, the size the label is later painted with, not at ImGui's
// current one. With text 40 wide, icon 16, item spacing 8 and panel padding 10, p is 6.5 and the
// result 40 + 16 + 8 + 13 = 77.
float natural_width(const configuration::Appearance& look, const char* label) {
  const float p = 0.65f * look.panel_padding;
  return ImGui::GetFont()->CalcTextSizeA(look.font_size, FLT_MAX, 0.0f, tr(label)).x + look.icon_size +
         look.item_spacing + 2 * p;
}

// One button; true when clicked while enabled.
bool link_button(const configuration::Appearance& look, const LinkButton& button, bool enabled) {
  // Must stay the same factor as in natural_width, or a button given its natural width would have
  // the wrong room for its label.
  const float p = 0.65f * look.panel_padding;
  const float s = look.icon_size;
  // Shrinks to the column when that is narrower, but never below 1, since InvisibleButton asserts
  // on a zero size.
  const float width = std::max(std::min(ImGui::GetContentRegionAvail().x, natural_width(look, button.label)), 1.0f);
  const float height = std::max(look.control_height, s + p);
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::InvisibleButton(button.label, ImVec2(width, height));
  // Hover is also read while disabled so that the tooltip still appears; the fill tests enabled
  // first and ignores it then.
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  const bool held = ImGui::IsItemActive();
  ImGui::EndDisabled();
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const ImU32 fill = ImGui::GetColorU32(!enabled ? ImGuiCol_FrameBg : held ? ImGuiCol_ButtonActive
                                                                  : hovered ? ImGuiCol_ButtonHovered
                                                                            : ImGuiCol_Button);
  const ImU32 ink = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
  draw.AddRectFilled(min, max, fill, look.corner_radius);
  draw.AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), look.corner_radius);
  const ImVec2 centre(min.x + p + s / 2, (min.y + max.y) / 2);
  paint_link_mark(draw, centre, s, ink);
  // The unlink button is the same mark struck through from lower left to upper right, as y grows
  // downwards.
  if (!button.linked)
    draw.AddLine(ImVec2(centre.x - 0.38f * s, centre.y + 0.38f * s), ImVec2(centre.x + 0.38f * s, centre.y - 0.38f * s),
                 ink, 1.3f);
  paint_elided_text_line(draw, ImVec2(min.x + p + s + look.item_spacing, min.y), ImVec2(max.x - p, max.y),
                         tr(button.label).c_str(), nullptr, look.font_size, ink);
  if (hovered) {
    std::string tip = tr(button.tooltip).c_str();
    tip += std::string("\n") +
           tr("Linked layers share whole-layer Move and affine Free Transform. Painting stays on the active layer.")
               .c_str();
    ImGui::SetTooltip("%s", tip.c_str());
  }
  return clicked && enabled;
}

}  // namespace

void show_link_section(App& app, std::vector<Action>& requests) {
  const configuration::Appearance& look = app.settings.ui;
  const LinkSectionState state = link_section_state(app.session().document);
  // Both buttons plus one gap: at exactly this width the second still gets its natural width, and
  // anything less stacks them.
  const float needed = natural_width(look, link_buttons[0].label) + natural_width(look, link_buttons[1].label) +
                       ImGui::GetStyle().ItemSpacing.x;
  const bool side_by_side = ImGui::GetContentRegionAvail().x >= needed;
  ImGui::PushID("layer-links");
  for (std::size_t i = 0; i < 2; ++i) {
    const LinkButton& button = link_buttons[i];
    if (i == 1 && side_by_side) ImGui::SameLine();
    const bool enabled = button.linked ? state.link_enabled : state.unlink_enabled;
    if (link_button(look, button, enabled)) requests.push_back(link_request(state.selected, button.linked));
  }
  ImGui::PopID();
  if (state.active_link_size > 1) {
    show_panel_hint(look, tr_format("{} linked layers move together.", {state.active_link_size}).c_str());
    show_panel_hint(look, tr("Painting stays on the active layer."));
  }
}

}  // namespace tavelu::desktop
