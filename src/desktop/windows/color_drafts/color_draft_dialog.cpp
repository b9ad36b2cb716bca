/*
 * Draws the contents of the draft window and edits the draft's values in place, which the preview
 * step later notices by comparing them with the last ones seen. The values sit in a child area
 * whose height comes from the previous frame's measurement, and a changed measurement sets `refit`
 * so that the window follows. Apply, Cancel and Refresh Preview Source are only reported back to
 * the caller, while Refresh Preview acts on the draft directly.
 */
#include "desktop/windows/color_drafts/color_draft_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/text_key.h"
#include "desktop/panels/nodes/hsl_editor.h"
#include "desktop/panels/nodes/quantization_editor.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The text goes through "%s", so a percent sign in a translation is not read as a format.
void weak_text(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

bool enabled_button(const char* label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Button(label);
  ImGui::EndDisabled();
  return pressed && enabled;
}

// Edits the draft's own parameters but leaves the kind alone, because the window id and the
// texture's name depend on it.
void value_editor(ColorDraft& draft) {
  DraftParameters& values = draft.parameters;
  switch (values.kind) {
    case AdjustmentPreviewKind::hsl:
      nodes::hsl_editor(ImGui::GetID("hsl"), values.hsl);
      return;
    case AdjustmentPreviewKind::tonal:
      show_percent_slider_row(tr_key("Brightness"), values.tonal.brightness, -100, 100);
      show_percent_slider_row(tr_key("Contrast"), values.tonal.contrast, -100, 100);
      if (ImGui::Button(tr("Reset"))) values.tonal = application::TonalParameters{0, 0};
      return;
    case AdjustmentPreviewKind::grayscale:
      show_percent_slider_row(tr_key("Grayscale Strength"), values.grayscale.amount, 0, 100);
      // Resets to full strength, not to the neutral 0, so a preview is still computed after it;
      // the tonal Reset goes to 0 and 0, which needs none.
      if (ImGui::Button(tr("Reset"))) values.grayscale.amount = 100;
      return;
    case AdjustmentPreviewKind::quantization: {
      // The editor works on a temporary of the engine's type. Only the number is written back, so
      // the draft stays a posterize or a threshold whatever happens to the temporary's effect.
      engine::Quantization quantization{
          values.posterize ? engine::QuantizationEffect::posterize : engine::QuantizationEffect::threshold,
          values.quantization};
      nodes::quantization_editor(ImGui::GetID("quantization"), quantization);
      values.quantization = quantization.value;
      return;
    }
  }
}

}  // namespace

void show_percent_slider_row(const char* label, double& value, double minimum, double maximum) {
  // Each row uses the same "##slider" and "##number" ids, so the label has to be on the id stack
  // to keep two rows apart.
  ImGui::PushID(label);
  ImGui::TextUnformatted(i18n::translate_plugin_label("native_paint", label).text.c_str());
  const float number_width = ImGui::GetFrameHeight() * 3.0f;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // ImGui reads a width of zero or below as a special request, so a very narrow window still asks
  // for at least 1 pixel.
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - number_width - spacing));
  ImGui::SliderScalar("##slider", ImGuiDataType_Double, &value, &minimum, &maximum, "");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(number_width);
  ImGui::DragScalar("##number", ImGuiDataType_Double, &value, 1.0f, &minimum, &maximum, "%.0f%%",
                    ImGuiSliderFlags_AlwaysClamp);
  // Catches what the slider lets through, such as a typed number, and values that were out of
  // range on arrival: 150 with a maximum of 100 becomes 100 as soon as the row is drawn.
  value = std::clamp(value, minimum, maximum);
  ImGui::PopID();
}

ColorDraftMetrics color_draft_metrics(const configuration::Appearance& look) {
  return ColorDraftMetrics{look.control_height, look.item_spacing / 2, look.item_spacing, look.panel_padding,
                           look.section_spacing};
}

float color_draft_values_limit(const ColorDraftMetrics& metrics, float usable_height) {
  // With the default metrics a usable height of 1000 leaves 1000 - 182 - 8 - 32 = 778; at 200 the
  // difference is negative and the floor of 52 holds.
  return std::max(2 * metrics.control_height, usable_height - 7 * metrics.control_height - 4 * metrics.small_spacing -
                                                  4 * metrics.margin);
}

ColorDraftButtons show_color_draft_dialog(ColorDraft& draft, bool stale, bool contact, ui::Instant now,
                                          const ColorDraftMetrics& metrics) {
  ColorDraftButtons buttons;
  const float control = metrics.control_height;
  const ImGuiStyle& style = ImGui::GetStyle();
  // Rounded to a 32nd of a pixel: 12.34 becomes 395 / 32 = 12.34375.
  const float section = std::round(metrics.section_spacing * 32) / 32;

  ui::strong_text(tr("Active Layer"));
  // Made by the layer label routine, in the interface's language already.
  const std::string& layer_label = draft.layer_label;
  ImGui::TextUnformatted(layer_label.c_str());
  if (ImGui::IsItemHovered() && !layer_label.empty()) ImGui::SetTooltip("%s", layer_label.c_str());
  weak_text(tr("Preview keeps the document unchanged until Apply."));
  ImGui::Dummy(ImVec2(0, section));

  const float scroll_height = color_draft_values_limit(metrics, ImGui::GetMainViewport()->WorkSize.y);
  // As tall as its contents were last frame, up to the limit; a child
  // window does not size itself to them.
  const float height = std::min(scroll_height, draft.values_height > 0 ? draft.values_height : 4 * control);
  // When the child is not visible its contents are skipped and the last measured height stays, but
  // EndChild is still due.
  if (ImGui::BeginChild("values", ImVec2(0, height))) {
    // The action in the id path keeps the widget state of one kind from carrying over to another.
    ImGui::PushID(std::string(draft_action(draft.parameters)).c_str());
    value_editor(draft);
    ImGui::PopID();
    if (stale) {
      weak_text(tr("Document Changed; Refresh Preview Source"));
      buttons.repin = enabled_button(tr("Refresh Preview Source"), !contact);
    }
    if (contact) weak_text(tr("Finish the current contact before requesting a color preview"));
    if (!draft.error.empty()) ImGui::TextWrapped("%s", tr(draft.error).c_str());
    // The cursor stands one item spacing below the last item, so that spacing is taken off. Its
    // position includes the scroll offset, so scrolling alone does not change the result.
    const float measured = std::max(control, ImGui::GetCursorPosY() - style.ItemSpacing.y);
    if (measured != draft.values_height) draft.refit = true;
    draft.values_height = measured;
  }
  ImGui::EndChild();

  ImGui::Dummy(ImVec2(0, section));
  ui::check_box(tr("Preview"), &draft.preview_on);
  ImGui::SameLine();
  // Read after the check box, so switching the preview off disables this button in the same frame.
  if (enabled_button(tr("Refresh Preview"), draft.preview_on && !stale && !contact))
    refresh_color_draft_preview(draft, now);
  ImGui::Dummy(ImVec2(0, 3));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 3));
  buttons.apply = enabled_button(tr("Apply"), !stale && !contact);
  ImGui::SameLine();
  buttons.cancel = ImGui::Button(tr("Cancel"));
  return buttons;
}

}  // namespace tavelu::desktop
