#include "desktop/panels/layers/menu_drawing.h"

#include <algorithm>
#include <cmath>
#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/panels/layers/row_painting.h"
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

// A menu entry whose label wraps at the menu's width (the width its other
// entries gave it last frame, at least eight characters). While the menu
// first measures itself it takes one line and no width, so that the
// others decide the width the menu is placed with.
bool wrapped_menu_item(const char* label, bool enabled, float font_size) {
  const ImGuiWindow* menu = ImGui::GetCurrentWindow();
  if (menu->Appearing || menu->HiddenFramesCannotSkipItems > 0) {
    ImGui::PushID(label);
    ImGui::Selectable("##wrapped", false, ImGuiSelectableFlags_Disabled, ImVec2(1, ImGui::GetFontSize()));
    ImGui::PopID();
    return false;
  }
  const float width = std::max(ImGui::GetContentRegionAvail().x, 8.0f * font_size);
  const ImVec2 text = ImGui::CalcTextSize(label, nullptr, false, width);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::PushID(label);
  const bool clicked = ImGui::Selectable("##wrapped", false, enabled ? 0 : ImGuiSelectableFlags_Disabled,
                                         ImVec2(width, text.y));
  ImGui::PopID();
  ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at,
                                      ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled), label,
                                      nullptr, width);
  return clicked && enabled;
}

// Under the button, its left edges on the button's, every frame: a popup
// whose size settles over its first frames (wrapped text) stays there.
// Always inside the screen, its frame clear of the edges: moved left as far
// as the screen needs; above the button when the screen has no room below
// it but room above; else as low as the screen lets it lie whole; and only
// a popup taller than the screen scrolls.
ImVec2 popup_position_below(ImGuiID id, ImVec2 item_min, ImVec2 item_max) {
  ImVec2 at(item_min.x, item_max.y);
  char name[32];
  ImFormatString(name, IM_ARRAYSIZE(name), "##Popup_%08x", id);
  const ImGuiWindow* window = ImGui::FindWindowByName(name);
  if (window == nullptr) return at;
  const ImGuiViewport* screen = ImGui::GetMainViewport();
  const ImVec2 margin = ImGui::GetStyle().DisplaySafeAreaPadding;
  const float edge = std::max({margin.x, margin.y, 1.0f});
  // What its contents asked for in the frame before, not the height a
  // constraint below gave it: the toolkit's own content size lags a frame
  // more, and a popup placed by it is seen where it does not stay.
  const ImVec2 used(std::max(window->DC.CursorMaxPos.x, window->DC.IdealMaxPos.x) - window->DC.CursorStartPos.x,
                    std::max(window->DC.CursorMaxPos.y, window->DC.IdealMaxPos.y) - window->DC.CursorStartPos.y);
  const ImVec2 size(std::max(window->Size.x, std::floor(used.x) + 2 * window->WindowPadding.x),
                    std::floor(used.y) + 2 * window->WindowPadding.y);
  const float left = screen->WorkPos.x + edge;
  const float top = screen->WorkPos.y + edge;
  const float right = screen->WorkPos.x + screen->WorkSize.x - edge;
  const float bottom = screen->WorkPos.y + screen->WorkSize.y - edge;
  at.x = std::max(left, std::min(at.x, right - size.x));
  if (at.y + size.y <= bottom) return at;
  if (item_min.y - size.y >= top) {
    at.y = item_min.y - size.y;
  } else if (size.y <= bottom - top) {
    at.y = bottom - size.y;
  } else {
    at.y = top;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, std::max(bottom - top, 1.0f)));
  }
  return at;
}

}  // namespace

bool begin_popup_below_last_item(bool clicked, const char* popup, ImGuiWindowFlags flags) {
  return begin_popup_below_last_item(clicked, ImGui::GetID(popup), flags);
}

bool begin_popup_below_last_item(bool clicked, ImGuiID id, ImGuiWindowFlags flags) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // A press on the button closes the open popup before the button sees
  // it; whether it was open then tells a toggle from an opening.
  const ImGuiID open_key = ImHashStr("open", 0, id);
  const ImGuiID pressed_key = ImHashStr("pressed-open", 0, id);
  if (ImGui::IsItemActivated()) storage->SetBool(pressed_key, storage->GetBool(open_key));
  if (clicked && !storage->GetBool(pressed_key)) ImGui::OpenPopupEx(id);
  if (clicked) storage->SetBool(pressed_key, false);
  ImGui::SetNextWindowPos(popup_position_below(id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), ImGuiCond_Always);
  const bool open = ImGui::BeginPopupEx(id, flags | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                                ImGuiWindowFlags_NoSavedSettings);
  storage->SetBool(open_key, open);
  return open;
}

float toolbar_text_button_width(const char* label) {
  return ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
}

bool toolbar_text_button(const char* id, const char* label, float width, float height) {
  const bool clicked = ImGui::Button(id, ImVec2(std::max(width, 1.0f), height));
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  const float pad = ImGui::GetStyle().FramePadding.x;
  // A disabled scope has faded the style already.
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
  const float text = ImGui::CalcTextSize(label).x;
  // Centred when it fits, as a plain button would show it.
  const float left = text <= max.x - min.x - 2 * pad ? min.x + (max.x - min.x - text) / 2 : min.x + pad;
  paint_elided_text_line(*ImGui::GetWindowDrawList(), ImVec2(left, min.y), ImVec2(max.x - pad, max.y), label, nullptr,
                         ImGui::GetFontSize(), colour);
  return clicked;
}

bool begin_submenu(const char* label) {
  ImGuiContext& g = *GImGui;
  const ImGuiID id = ImGui::GetCurrentWindow()->GetID(label);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID open_key = ImHashStr("submenu-open", 0, id);
  const ImGuiID dismissed_key = ImHashStr("submenu-dismissed", 0, id);
  // Closed while the pointer rested on its entry: only Escape does that.
  if (storage->GetBool(open_key) && !ImGui::IsPopupOpen(id, ImGuiPopupFlags_None) && g.HoveredIdPreviousFrame == id)
    storage->SetBool(dismissed_key, true);
  bool open = ImGui::BeginMenu(label);
  if (storage->GetBool(dismissed_key)) {
    const bool on_entry = g.HoveredId == id || g.HoveredIdPreviousFrame == id;
    if (!on_entry || (on_entry && ImGui::IsMouseClicked(ImGuiMouseButton_Left))) {
      storage->SetBool(dismissed_key, false);
    } else if (open) {
      // Opened by the hover this frame, before it was ever drawn.
      ImGui::ClosePopupToLevel(g.BeginPopupStack.Size - 1, false);
      ImGui::EndMenu();
      open = false;
    }
  }
  storage->SetBool(open_key, open);
  return open;
}

RowFlow flow_row(std::span<const float> widths, float row_width, float gap) {
  RowFlow flow;
  float x = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const float width = std::max(std::min(widths[i], row_width), 1.0f);
    const bool starts = i > 0 && x + gap + width > row_width;
    if (starts) ++flow.lines;
    x = (i == 0 || starts) ? width : x + gap + width;
    flow.starts_line.push_back(i == 0 || starts);
    flow.widths.push_back(width);
  }
  return flow;
}

TextButtonFlow::TextButtonFlow(std::span<const char* const> labels) : labels_(labels.begin(), labels.end()) {
  std::vector<float> widths;
  for (const char* label : labels_) widths.push_back(toolbar_text_button_width(label));
  flow_ = flow_row(widths, ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x);
}

bool TextButtonFlow::button(std::size_t item, const char* id) const {
  if (!flow_.starts_line[item]) ImGui::SameLine();
  const bool clicked = toolbar_text_button(id, labels_[item], flow_.widths[item], ImGui::GetFrameHeight());
  if (toolbar_text_button_width(labels_[item]) > flow_.widths[item] + 0.01f &&
      ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", labels_[item]);
  return clicked;
}

bool begin_menu_button_popup(const char* label, const char* popup, ImVec2 size, ImGuiWindowFlags flags) {
  const bool clicked = ImGui::Button(label, size);
  return begin_popup_below_last_item(clicked, popup, flags);
}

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
  const bool clicked = entry.wraps ? wrapped_menu_item(i18n::tr(entry.label), entry.enabled, font_size)
                                   : ImGui::MenuItem(i18n::tr(entry.label), nullptr, false, entry.enabled);
  const bool show_tip = entry.enabled ? ImGui::IsItemHovered()
                                      : entry.tooltip_when_disabled &&
                                            ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  if (show_tip) entry_tooltip(entry, font_size);
  if (!clicked || !entry.enabled || !entry.request) return std::nullopt;
  ImGui::CloseCurrentPopup();
  return entry.request;
}

}  // namespace tavelu::desktop
