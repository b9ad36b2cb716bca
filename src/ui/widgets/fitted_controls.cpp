#include "ui/widgets/fitted_controls.h"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/widgets/label_painters.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {

namespace {

// The text part of a label, before any "##".
std::string_view shown_part(const char* label) { return std::string_view(label, ImGui::FindRenderedTextEnd(label)); }

// The text as it fits the room left on the line beside `beside` points of
// the control's own, or `width` where that is less.
std::string fitted(std::string_view text, float beside, float width = FLT_MAX) {
  const float room = std::min(ImGui::GetContentRegionAvail().x - beside, width);
  return elided_label(text, ImGui::GetFont(), ImGui::GetFontSize(), room);
}

// The label the toolkit shows as `shown` under one id whether it is cut or
// not: the whole label's after "###", or its own "###" id when it has one.
std::string relabelled(std::string_view shown, const char* label) {
  std::string text(shown);
  const std::string_view whole(label);
  const std::size_t own = whole.find("###");
  text += own == std::string_view::npos ? "###" + std::string(whole) : std::string(whole.substr(own));
  return text;
}

void whole_on_hover(std::string_view text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace

void fitted_text(std::string_view text, float width) {
  const std::string shown = fitted(text, 0, width);
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  if (shown.size() != text.size()) whole_on_hover(text);
}

bool fitted_check_box(const char* label, bool* value) {
  const std::string_view text = shown_part(label);
  const std::string shown = fitted(text, check_box_width("") + ImGui::GetStyle().ItemInnerSpacing.x);
  const bool changed = check_box(relabelled(shown, label).c_str(), value);
  if (shown.size() != text.size()) whole_on_hover(text);
  return changed;
}

float check_box_width(const char* label) {
  const std::string_view text = shown_part(label);
  const float box = ImGui::GetFrameHeight();
  if (text.empty()) return box;
  return box + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

bool fitted_small_button(const char* label) {
  const std::string_view text = shown_part(label);
  const ImGuiStyle& style = ImGui::GetStyle();
  const std::string shown = fitted(text, 2 * style.FramePadding.x);
  // Drawn as a plain text over the button: the toolkit would clip a small
  // button's text to its frame, one line tall, through the descenders.
  const ImVec2 size(ImGui::CalcTextSize(shown.c_str()).x + 2 * style.FramePadding.x, ImGui::GetTextLineHeight());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0));
  const bool clicked = ImGui::ButtonEx(relabelled("", label).c_str(), size, ImGuiButtonFlags_AlignTextBaseLine);
  ImGui::PopStyleVar();
  const ImVec2 at(ImGui::GetItemRectMin().x + style.FramePadding.x, ImGui::GetItemRectMin().y);
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), shown.data(), shown.data() + shown.size());
  if (shown.size() != text.size()) whole_on_hover(text);
  return clicked;
}

float button_width(const char* label) {
  const std::string_view text = shown_part(label);
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2 * ImGui::GetStyle().FramePadding.x;
}

bool fitted_button(const char* label, ImVec2 size) {
  const std::string_view text = shown_part(label);
  const float pad = ImGui::GetStyle().FramePadding.x;
  const float width = size.x > 0 ? size.x : std::min(button_width(label), ImGui::GetContentRegionAvail().x);
  const std::string shown = fitted(text, 0, width - 2 * pad);
  const bool clicked = ImGui::Button(relabelled(shown, label).c_str(), ImVec2(std::max(width, 1.0f), size.y));
  if (shown.size() != text.size()) whole_on_hover(text);
  return clicked;
}

}  // namespace tavelu::ui
