/*
 * Lays out and draws a label, a slider and a numeric field that edit the same float. The layout is
 * computed first and decides whether the slider stands between label and field or is left for a
 * second line. Slider and field each report their own response, read from Dear ImGui straight
 * after the control is submitted. The field works in shown units and converts back to the value's
 * units, and it keeps half-typed numbers in the window's state storage between frames.
 */
#include "ui/widgets/slider_row.h"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/translate.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {
namespace {

// The queries describe the item submitted last, so nothing else may be submitted between the
// control and this call.
ControlResponse last_item_response(bool changed) {
  return ControlResponse{changed, ImGui::IsItemHovered(), ImGui::IsItemActive(),
                         ImGui::IsItemDeactivatedAfterEdit()};
}

// printf format of the numeric field: the number, then the suffix with its
// per-cent signs doubled.
std::string field_format(bool percent, std::string_view suffix) {
  std::string format = percent ? "%.0f" : "%.1f";
  for (char c : suffix) {
    format.push_back(c);
    // Dear ImGui reads the result as a printf format, where a lone per-cent sign would start a
    // conversion: suffix "%" gives "%.0f%%", shown as "45%".
    if (c == '%') format.push_back('%');
  }
  return format;
}

ControlResponse draw_slider(float width, float& value, ValueRange range) {
  ImGui::SetNextItemWidth(width);
  const bool changed =
      ImGui::SliderFloat("##slider", &value, range.minimum, range.maximum, "", ImGuiSliderFlags_AlwaysClamp);
  return last_item_response(changed);
}

// Digits typed into the field count once the field lets go of its text
// (Enter, Tab, a click elsewhere), not at every keystroke: typing "45"
// must not set 4 % on the way. The typed number waits in the toolkit's
// memory meanwhile; Escape leaves the value as it was.
ControlResponse draw_field(float& value, ValueRange range, bool percent, std::string_view suffix) {
  // In percent mode a value of 0.3 is edited as 30 and a typed 45 is stored as 0.45; the limits
  // are scaled the same way.
  const float scale = percent ? 100.0f : 1.0f;
  const float minimum = range.minimum * scale;
  const float maximum = range.maximum * scale;
  // Must be the id DragFloat derives from the same label under the same id stack, or the
  // text-input checks would ask about another item.
  const ImGuiID id = ImGui::GetID("##number");
  // Both keys are hashed from the field's id, so each field has its own pair. The flag tells a
  // typed 0 from nothing typed.
  const ImGuiID held_key = ImHashStr("typed-held", 0, id);
  const ImGuiID typed_key = ImHashStr("typed-value", 0, id);
  ImGuiStorage& memory = *ImGui::GetStateStorage();
  bool held = memory.GetInt(held_key, 0) != 0;
  float typed = memory.GetFloat(typed_key, 0.0f);
  // Read before DragFloat, which may open or close the text input; comparing it with the state
  // afterwards reveals the frame in which typing ends.
  const bool was_typing = ImGui::TempInputIsActive(id);
  // While typing, the value still holds the old number, so the held one is passed in instead.
  float number = was_typing && held ? typed : value * scale;
  ImGui::SetNextItemWidth(slider_row_field_width);
  const std::string format = field_format(percent, suffix);
  bool changed = ImGui::DragFloat("##number", &number, percent ? 1.0f : 0.5f, minimum, maximum, format.c_str(),
                                  ImGuiSliderFlags_AlwaysClamp);
  const bool typing = ImGui::TempInputIsActive(id);
  // `was_typing` takes in the closing frame, whose change may carry the final number.
  if (typing || was_typing) {
    if (changed) {
      held = true;
      typed = number;
    }
    changed = false;
  }
  if (typing) {
    memory.SetInt(held_key, held ? 1 : 0);
    memory.SetFloat(typed_key, typed);
  } else if (held) {
    // Cleared in the frame typing ends, so the number is applied at most once.
    memory.SetInt(held_key, 0);
    // Escape: the field's first text is back, shown rounded; keep the value.
    const bool cancelled = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    // Typing 45 over a shown 30 reports one change, here; typing the same number again reports
    // none.
    changed = !cancelled && typed != value * scale;
    if (changed) value = typed / scale;
  } else if (changed) {
    // Reached when no text input was open before or after the call, as in a drag, which takes
    // effect in the same frame.
    value = number / scale;
  }
  return last_item_response(changed);
}

}  // namespace

SliderRowLayout slider_row_layout(float available_width, float item_spacing) {
  SliderRowLayout layout;
  layout.available_width = available_width;
  layout.item_spacing = item_spacing;
  layout.label_column = std::clamp(0.32f * available_width, 64.0f, 104.0f);
  // With spacing 8, a width of 190 gives a label column of 64 (60.8 clamped) and a limit of 198,
  // so the row is narrow and its label cell is 124. A width of 240 stays on one line with a slider
  // of 89.2.
  layout.narrow =
      available_width < 2 * item_spacing + (layout.label_column + slider_row_field_width) + 60;
  layout.label_cell =
      layout.narrow ? available_width - slider_row_field_width - item_spacing : layout.label_column;
  layout.slider =
      std::max(24.0f, available_width - layout.label_column - slider_row_field_width - 2 * item_spacing);
  return layout;
}

void draw_property_row_label(float width, std::string_view label, std::string_view hover_text) {
  const std::string text = translate(label);
  const float height = ImGui::GetFrameHeight();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImRect cell(at, ImVec2(at.x + std::max(width, 0.0f), at.y + height));
  // The space is claimed before the visibility test, so a clipped label still leaves the cells
  // after it in place.
  ImGui::ItemSize(cell.GetSize(), ImGui::GetStyle().FramePadding.y);
  if (!ImGui::ItemAdd(cell, 0)) return;
  const float text_top = at.y + (height - ImGui::GetTextLineHeight()) / 2;
  ImGui::PushStyleColor(ImGuiCol_Text, weak_text_colour());
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), ImVec2(cell.Min.x, text_top),
                            ImVec2(cell.Max.x, cell.Max.y), cell.Max.x, cell.Max.x, text.c_str(),
                            text.c_str() + text.size(), nullptr);
  ImGui::PopStyleColor();
  if (ImGui::IsItemHovered()) {
    const std::string hover = hover_text.empty() ? text : translate(hover_text);
    // Passing the text as an argument keeps per-cent signs in a translation from being read as a
    // format.
    ImGui::SetTooltip("%s", hover.c_str());
  }
}

SliderCellsResponse draw_property_slider_cells(const SliderRowLayout& layout, std::string_view label, float& value,
                                               ValueRange range, bool percent, std::string_view suffix) {
  SliderCellsResponse response;
  // The controls have fixed names, so the label keeps the ids of rows apart. It is the
  // untranslated label, which leaves the ids alone when the language changes.
  ImGui::PushID(label.data(), label.data() + label.size());
  draw_property_row_label(layout.label_cell, label);
  if (!layout.narrow) {
    ImGui::SameLine(0, layout.item_spacing);
    // Drawn before the field, so the field already shows a slider change in the same frame.
    response.slider = draw_slider(layout.slider, value, range);
  }
  ImGui::SameLine(0, layout.item_spacing);
  response.field = draw_field(value, range, percent, suffix);
  ImGui::PopID();
  return response;
}

SliderCellsResponse property_slider_row(std::string_view label, float& value, ValueRange range,
                                        std::string_view suffix, bool percent) {
  const SliderRowLayout layout =
      slider_row_layout(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x);
  SliderCellsResponse response = draw_property_slider_cells(layout, label, value, range, percent, suffix);
  // The cells left the slider response at its defaults; the second line fills it here. This slider
  // comes after the field, which shows its change from the next frame on.
  if (layout.narrow) {
    ImGui::PushID(label.data(), label.data() + label.size());
    ImGui::PushID("second-line");
    response.slider = draw_slider(layout.available_width, value, range);
    ImGui::PopID();
    ImGui::PopID();
  }
  return response;
}

void draw_group_opacity_row(const SliderRowLayout& layout, float& opacity, ControlResponse& slider,
                            ControlResponse& field) {
  ImGui::PushID("group-opacity");
  draw_property_row_label(layout.label_cell, "Opacity", "Group opacity applies when the adjustment is released.");
  // In the narrow layout `slider` is not written and keeps what the caller put in it.
  if (!layout.narrow) {
    ImGui::SameLine(0, layout.item_spacing);
    slider = draw_slider(layout.slider, opacity, ValueRange{0, 1});
  }
  ImGui::SameLine(0, layout.item_spacing);
  field = draw_field(opacity, ValueRange{0, 1}, true, "%");
  ImGui::PopID();
}

}  // namespace tavelu::ui
