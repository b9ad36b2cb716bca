/*
 * Draws one drag field for each of the three values, taking label, format and limit from hsl_row,
 * and writes edits straight into the caller's struct.
 */
#include "desktop/panels/nodes/hsl_editor.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/editor_width.h"
#include "desktop/panels/nodes/plugin_text.h"

namespace tavelu::desktop::nodes {

HslRow hsl_row(HslField field) {
  switch (field) {
    case HslField::hue:
      return {tr_key("Hue Shift"), "%.3f\u00b0", 180.0};
    case HslField::saturation:
      return {tr_key("Saturation Adjustment"), "%.3f%%", 100.0};
    case HslField::lightness:
      return {tr_key("Lightness Adjustment"), "%.3f%%", 100.0};
  }
  // Reached only by a value outside the enumerators.
  return {tr_key("Hue Shift"), "%.3f", 180.0};
}

double hsl_field_value(HslField field, double value) {
  const double limit = hsl_row(field).limit;
  // Tested first because std::clamp would let NaN through.
  if (std::isnan(value)) return 0.0;
  return std::clamp(value, -limit, limit);
}

void hsl_editor(ImGuiID id, engine::Hsl& hsl) {
  // Pushes the id as it is, unhashed, so the widgets' ids depend on the caller's id and not on the
  // enclosing window.
  ImGui::PushOverrideID(id);
  push_editor_text_wrap();
  const std::pair<HslField, double*> rows[] = {
      {HslField::hue, &hsl.hue}, {HslField::saturation, &hsl.saturation}, {HslField::lightness, &hsl.lightness}};
  for (const auto& [field, value] : rows) {
    const HslRow row = hsl_row(field);
    ImGui::TextUnformatted(compositing_text(row.label));
    ImGui::SetNextItemWidth(editor_available_width());
    const double low = -row.limit;
    const double high = row.limit;
    // The three fields share the label "##field", so the row's number keeps their ids apart.
    ImGui::PushID(static_cast<int>(field));
    // The clamp flag also covers typed numbers; hsl_field_value then turns NaN into 0.
    if (ImGui::DragScalar("##field", ImGuiDataType_Double, value, 1.0f, &low, &high, row.format,
                          ImGuiSliderFlags_AlwaysClamp))
      *value = hsl_field_value(field, *value);
    ImGui::PopID();
  }
  if (ImGui::Button(compositing_text(tr_key("Reset")))) hsl = engine::Hsl{0.0, 0.0, 0.0};
  ImGui::PopTextWrapPos();
  ImGui::PopID();
}

}  // namespace tavelu::desktop::nodes
