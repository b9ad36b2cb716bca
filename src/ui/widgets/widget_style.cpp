/*
 * Holds the one installed style and draws text, toggles and icons with it. Fonts are looked up at
 * each call, so a newly installed style applies from the next call on. Icons pass through UTF-8
 * text both when measured and when drawn, with the same font for each, so the two agree.
 */
#include "ui/widgets/widget_style.h"

#include <imgui_internal.h>

#include "common/utf8.h"
#include "ui/fonts/silent_font.h"

namespace tavelu::ui {
namespace {

WidgetStyle& installed() {
  static WidgetStyle style;
  return style;
}

ImFont* icon_font() {
  ImFont* font = installed().icons;
  return font != nullptr ? font : ImGui::GetFont();
}

}  // namespace

const WidgetStyle& widget_style() { return installed(); }
void set_widget_style(const WidgetStyle& style) { installed() = style; }

ImU32 weak_text_colour() { return ImGui::GetColorU32(ImGuiCol_TextDisabled); }

void strong_text(const char* text) {
  ImFont* font = installed().strong;
  // Where the text around is laid out but not drawn, so is this.
  if (font != nullptr && is_silent_font(ImGui::GetFont())) font = silent_font(font);
  // `font` does not change between the two tests, so each push has its pop.
  if (font != nullptr) ImGui::PushFont(font);
  ImGui::TextUnformatted(text);
  if (font != nullptr) ImGui::PopFont();
}

namespace {

// The frame colours of the toggles while `draw` runs.
template <typename Draw>
bool with_widget_fills(Draw&& draw) {
  // The sources are button colours, which these pushes do not alter. The pop count below must
  // match the number of pushes.
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_Button));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImGui::GetStyleColorVec4(ImGuiCol_ButtonHovered));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
  const bool changed = draw();
  ImGui::PopStyleColor(3);
  return changed;
}

}  // namespace

bool check_box(const char* label, bool* value) {
  return with_widget_fills([&] { return ImGui::Checkbox(label, value); });
}

bool radio_button(const char* label, int* value, int button_value) {
  return with_widget_fills([&] { return ImGui::RadioButton(label, value, button_value); });
}

float layout_scale() {
  // The read variant does not mark the window as written to, so asking for the scale has no effect
  // on it.
  const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
  return window != nullptr ? window->FontWindowScale : 1.0f;
}

std::string code_point_text(std::uint32_t code_point) {
  std::string text;
  // Surrogates and numbers above 0x10FFFF are not characters and have no valid UTF-8 form.
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) return text;
  append_utf8(text, code_point);
  return text;
}

void draw_icon(ImDrawList& draw_list, ImVec2 at, std::uint32_t code_point, float size, ImU32 colour) {
  const std::string text = code_point_text(code_point);
  if (text.empty()) return;
  draw_list.AddText(icon_font(), size, at, colour, text.data(), text.data() + text.size());
}

ImVec2 icon_size(std::uint32_t code_point, float size) {
  const std::string text = code_point_text(code_point);
  // An invalid icon takes no width but keeps its height, so a row measured with it does not
  // collapse.
  if (text.empty()) return ImVec2(0, size);
  // FLT_MAX and 0 mean no width limit and no wrapping.
  return icon_font()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

}  // namespace tavelu::ui
