/*
 * Draws a combo box from a fixed table of rows and returns the mode clicked in this frame, leaving
 * the current mode as the caller gave it. One bit set decides which modes are supported, and that
 * answer greys list entries, colours the closed box's text and extends the hover text. The table's
 * order is the order on screen, while its numbers are the mode ids handed back. Labels are looked
 * up in English and translated as they are drawn.
 */
#include "ui/widgets/blend_mode_picker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "common/blend_mode_names.h"
#include "common/text_key.h"
#include "ui/translate.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {
namespace {

// A mode added to the name table alone stops the build here.
static_assert(picker_blend_mode_count == blend_mode_name_count);

// The array size rejects a row too many but not one too few: a missing row would become {0, false}
// and show Normal a second time.
constexpr std::array<BlendModeMenuRow, picker_blend_mode_count> menu = {{
    {0, false},
    {4, true}, {1, false}, {8, false}, {9, false}, {10, false},
    {5, true}, {2, false}, {11, false}, {6, false}, {12, false},
    {3, true}, {13, false}, {14, false}, {15, false}, {16, false}, {17, false}, {18, false},
    {7, true}, {19, false}, {20, false}, {21, false},
    {22, true}, {23, false}, {24, false}, {25, false},
}};

constexpr const char* unsupported_reason = tr_key("This blend mode requires a compatible compositor.");

// A separator with 6 points of space in all.
void group_separator() {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 3));
  ImGui::Separator();
  ImGui::PopStyleVar();
}

// One entry: a selectable of at least width × height with its label cut by
// an ellipsis; true when an enabled entry was clicked.
bool menu_entry(std::uint32_t mode, bool selected, bool enabled, float width, float height) {
  // The mode tells the entries apart, as they share the label "##entry".
  ImGui::PushID(static_cast<int>(mode));
  const std::string label = translate(blend_mode_label(mode));
  ImGuiSelectableFlags flags = enabled ? 0 : ImGuiSelectableFlags_Disabled;
  const float entry_width = std::max(width, ImGui::GetContentRegionAvail().x);
  const bool clicked = ImGui::Selectable("##entry", selected, flags, ImVec2(entry_width, height));
  const ImRect box(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  const ImGuiStyle& style = ImGui::GetStyle();
  const float text_top = box.Min.y + (box.GetHeight() - ImGui::GetTextLineHeight()) / 2;
  // The selectable's visible label is empty, so its own greying does not reach this text, which is
  // drawn separately.
  if (!enabled) ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), ImVec2(box.Min.x + style.FramePadding.x, text_top),
                            box.Max, box.Max.x, box.Max.x, label.c_str(), label.c_str() + label.size(), nullptr);
  if (!enabled) ImGui::PopStyleColor();
  // Without the flag a disabled entry would not count as hovered, and its reason would never show.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", blend_mode_hover_text(mode, enabled).c_str());
  ImGui::PopID();
  return clicked && enabled;
}

}  // namespace

std::span<const BlendModeMenuRow> blend_mode_menu() { return menu; }

bool blend_mode_supported(std::uint32_t mode, std::uint32_t supported_set) {
  // The test against 32 comes first because a shift by the full width or more is undefined. A set
  // of 18 (bits 1 and 4) supports modes 1 and 4, and mode 0 although its bit is clear.
  return mode == 0 || (mode < 32 && (supported_set >> mode) & 1u);
}

std::string_view blend_mode_label(std::uint32_t mode) {
  const auto names = blend_mode_display_names();
  return mode < names.size() ? names[mode] : names[0];
}

std::string blend_mode_hover_text(std::uint32_t mode, bool supported) {
  std::string text = translate(blend_mode_label(mode));
  if (!supported) {
    text += '\n';
    text += translate(unsupported_reason);
  }
  return text;
}

std::optional<std::uint32_t> blend_mode_picker(std::string_view id_text, std::uint64_t id_number,
                                               const BlendModePicker& picker) {
  ImGui::PushID(id_text.data(), id_text.data() + id_text.size());
  // Pushed as text because the integer form of PushID takes an int, which would drop the upper
  // half of the number.
  ImGui::PushID(std::to_string(id_number).c_str());
  const ImGuiStyle& style = ImGui::GetStyle();
  const float available = ImGui::GetContentRegionAvail().x;
  float width = std::isfinite(available) ? std::min(picker.width, available) : picker.width;
  // Negated so that a width that is not a number also ends at 1, as the default 0 does.
  if (!(width >= 1.0f)) width = 1.0f;
  const float height = ImGui::GetFrameHeight();
  const bool current_supported = blend_mode_supported(picker.current, picker.supported);
  const std::string closed = translate(picker.mixed ? std::string_view("Mixed Values") : blend_mode_label(picker.current));
  const bool warn = !picker.mixed && !current_supported;

  // Nine entries show before the list scrolls.
  const float list_width = std::max(width, picker.list_min_width);
  // With a frame height of 26, spacing of 4 and padding of 8 this is 234 + 32 + 16 = 282.
  const float list_height = 9 * height + 8 * style.ItemSpacing.y + style.WindowPadding.y * 2;
  // Applies to the next window begun, which is the combo's list, so it must come before
  // BeginCombo.
  ImGui::SetNextWindowSizeConstraints(ImVec2(list_width, 0), ImVec2(FLT_MAX, list_height));
  ImGui::SetNextItemWidth(width);
  if (warn) ImGui::PushStyleColor(ImGuiCol_Text, widget_style().warning_text);
  const bool open = ImGui::BeginCombo("##blend-mode", closed.c_str());
  // Popped before the list is drawn, so the warning colour stays on the closed box.
  if (warn) ImGui::PopStyleColor();

  std::optional<std::uint32_t> chosen;
  if (!open) {
    if (ImGui::IsItemHovered()) {
      const std::string hover =
          picker.mixed ? closed : blend_mode_hover_text(picker.current, current_supported);
      ImGui::SetTooltip("%s", hover.c_str());
    }
  } else {
    const bool appearing = ImGui::IsWindowAppearing();
    for (const BlendModeMenuRow& row : menu) {
      if (row.separator_before) group_separator();
      const bool selected = !picker.mixed && row.mode == picker.current;
      if (menu_entry(row.mode, selected, blend_mode_supported(row.mode, picker.supported), list_width - style.WindowPadding.x * 2, height))
        chosen = row.mode;
      // Only as the list appears; in every frame it would undo the user's scrolling.
      if (selected && appearing) ImGui::SetScrollHereY(0.5f);
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
  ImGui::PopID();
  return chosen;
}

}  // namespace tavelu::ui
