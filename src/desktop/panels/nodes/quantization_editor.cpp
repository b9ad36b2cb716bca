/*
 * Edits one quantization level through a slider, a number field and a reset button that all write
 * to the same value. Labels, limits and reset level come from a single range lookup by effect, and
 * what the slider or field yields passes through one clamping function before it is stored.
 */
#include "desktop/panels/nodes/quantization_editor.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/editor_width.h"
#include "desktop/panels/nodes/plugin_text.h"

namespace tavelu::desktop::nodes {

QuantizationRange quantization_range(engine::QuantizationEffect effect) {
  if (effect == engine::QuantizationEffect::posterize) return {tr_key("Posterize Levels"), 2, 256, 4};
  return {tr_key("Threshold Level"), 0, 255, 128};
}

std::uint32_t quantization_field_value(engine::QuantizationEffect effect, double field) {
  const QuantizationRange range = quantization_range(effect);
  // Handled first because clamping leaves NaN as it is, and converting NaN to an integer is
  // undefined.
  if (std::isnan(field)) return range.minimum;
  // Limited to 32 bits before the cast, then to the effect's range: for posterize 300.7 becomes
  // 300 and then 256, while -5 becomes 0 and then 2.
  const double limited = std::clamp(std::trunc(field), 0.0, 4294967295.0);
  return std::clamp(static_cast<std::uint32_t>(limited), range.minimum, range.maximum);
}

void quantization_editor(ImGuiID id, engine::Quantization& quantization) {
  const QuantizationRange range = quantization_range(quantization.effect);
  // Uses the id as given instead of hashing it with the enclosing stack; it needs the PopID at the
  // end.
  ImGui::PushOverrideID(id);
  ImGui::TextUnformatted(compositing_text(range.label));
  const float width = editor_available_width();
  // The cap keeps a huge stored value from turning negative as an int; merely drawing the editor
  // does not change what is stored.
  int value = static_cast<int>(std::min<std::uint32_t>(quantization.value, 1u << 30));
  const int low = static_cast<int>(range.minimum);
  const int high = static_cast<int>(range.maximum);
  ImGui::SetNextItemWidth(width);
  if (ImGui::SliderInt("##level", &value, low, high, "", ImGuiSliderFlags_AlwaysClamp))
    quantization.value = quantization_field_value(quantization.effect, value);
  ImGui::SetNextItemWidth(width);
  // Read again so that the number shows a slider change within the same frame.
  value = static_cast<int>(std::min<std::uint32_t>(quantization.value, 1u << 30));
  if (ImGui::DragInt("##value", &value, 1.0f, low, high, "%d", ImGuiSliderFlags_AlwaysClamp))
    quantization.value = quantization_field_value(quantization.effect, value);
  if (ImGui::Button(compositing_text(tr_key("Reset")))) quantization.value = range.reset;
  ImGui::PopID();
}

}  // namespace tavelu::desktop::nodes
