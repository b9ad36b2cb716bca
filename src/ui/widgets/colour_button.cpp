/*
 * Draws a swatch that opens a popup with a colour picker, and edits the caller's three floats in
 * place. The colour at the moment of the click is kept in Dear ImGui's state storage, so a later
 * frame can still offer it as the original.
 */
#include "ui/widgets/colour_button.h"

#include <imgui.h>

#include <string>

#include "common/text_key.h"
#include "ui/translate.h"

namespace tavelu::ui {

namespace {

constexpr ImGuiColorEditFlags kSwatchFlags = ImGuiColorEditFlags_NoAlpha;

ImVec4 opaque(const float rgb[3]) { return ImVec4(rgb[0], rgb[1], rgb[2], 1.0f); }

// A swatch under its translated name.
bool named_swatch(const char* key, const char* id, ImVec4 colour, float side) {
  ImGui::TextUnformatted(translate(key).c_str());
  return ImGui::ColorButton(id, colour, kSwatchFlags, ImVec2(side * 1.5f, side));
}

}  // namespace

bool colour_button(const char* id, float rgb[3]) {
  ImGui::PushID(id);
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  // Storage and ids are taken before BeginPopup, since inside the popup both would belong to its
  // window and miss the stored values.
  const ImGuiID original[3] = {ImGui::GetID("original-r"), ImGui::GetID("original-g"), ImGui::GetID("original-b")};
  if (ImGui::ColorButton("##swatch", opaque(rgb), kSwatchFlags)) {
    // Each click on the swatch stores anew, so the original is the colour from the latest opening.
    for (int i = 0; i < 3; ++i) storage.SetFloat(original[i], rgb[i]);
    ImGui::OpenPopup("picker");
    // Under the swatch, leaving the text beside it in sight.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x - 1, ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y));
  }
  bool changed = false;
  if (ImGui::BeginPopup("picker")) {
    const float side = ImGui::GetFrameHeight() * 2;
    ImGui::SetNextItemWidth(side * 5);
    // Writes straight into rgb, so the current swatch below shows the edit in the same frame.
    changed = ImGui::ColorPicker3("##picker", rgb,
                                  ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoLabel |
                                      ImGuiColorEditFlags_NoSmallPreview | ImGuiColorEditFlags_NoAlpha |
                                      ImGuiColorEditFlags_NoOptions);
    ImGui::SameLine();
    ImGui::BeginGroup();
    named_swatch(tr_key("Current"), "##current", opaque(rgb), side);
    // With nothing stored, the fallback makes the original equal the current colour.
    const float before[3] = {storage.GetFloat(original[0], rgb[0]), storage.GetFloat(original[1], rgb[1]),
                             storage.GetFloat(original[2], rgb[2])};
    // Reports a change even when the two colours are already equal.
    if (named_swatch(tr_key("Original"), "##original", opaque(before), side)) {
      for (int i = 0; i < 3; ++i) rgb[i] = before[i];
      changed = true;
    }
    ImGui::EndGroup();
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return changed;
}

}  // namespace tavelu::ui
