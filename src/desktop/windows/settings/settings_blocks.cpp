/*
 * Draws two blocks of the settings window with ImGui and builds the text a search is matched
 * against. The presets block works on a copy of the live new-canvas preferences: the drop-down and
 * the Reset button change that copy, which is then written into the JSON draft under "new_canvas",
 * not into the live settings. The panel layout block keeps no state and only raises its caller's
 * flag. Both ask settings_query_matches first and return 0 before drawing anything when the query
 * drops them.
 */
#include "desktop/windows/settings/settings_blocks.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"
#include "desktop/windows/settings/settings_search.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The pop repeats the test of the push, so the font stack stays balanced; without a monospace font
// the text uses the current one.
void monospace(const char* text) {
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ImGui::TextDisabled("%s", text);
  if (ui::widget_style().monospace) ImGui::PopFont();
}

}  // namespace

std::string canvas_presets_search_text(const configuration::NewCanvasPreferences& preferences) {
  std::string text = "new_canvas.default_preset new_canvas.presets document paper background resolution ";
  text += i18n::build_search_text("New Canvas Presets");
  text += ' ';
  text += i18n::build_search_text("Choose the starting preset. Presets affect new documents only.");
  for (const configuration::CanvasPreset& preset : preferences.presets) {
    text += ' ';
    text += preset.id;
    text += ' ';
    text += preset.name;
  }
  return text;
}

std::string canvas_preset_summary(const configuration::CanvasPreset& preset) {
  return i18n::tr_format("{} × {} px · {} PPI", {preset.width, preset.height, preset.resolution_ppi});
}

std::uint64_t show_canvas_presets_block(App& app, json::Value& draft, const json::Value& defaults,
                                        std::string_view query) {
  // A missing section, or a tree that is not an object, reads as null, so two trees that both lack
  // it compare as unmodified.
  const auto member = [](const json::Value& tree) {
    const auto found = tree.is_object() ? tree.find("new_canvas") : tree.end();
    return found != tree.end() ? *found : json::Value(nullptr);
  };
  const bool modified = member(draft) != member(defaults);
  // The copy starts from the live settings, so whatever the draft held under "new_canvas" is
  // replaced when this block is drawn.
  configuration::NewCanvasPreferences working = app.settings.new_canvas;
  if (!settings_query_matches(query, canvas_presets_search_text(working), modified)) return 0;
  ImGui::PushID("new-canvas-presets");
  ImGui::TextUnformatted(tr("New Canvas Presets"));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", tr("Choose the starting preset. Presets affect new documents only.").c_str());
  ImGui::PopStyleColor();
  monospace("new_canvas.default_preset · new_canvas.presets");
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Default Preset"));
  ImGui::SameLine();
  // Stays empty when no preset has the default's id; the closed drop-down is then blank.
  std::string face;
  for (const configuration::CanvasPreset& preset : working.presets)
    if (preset.id == working.default_preset) {
      face = canvas_preset_display_name(preset);
      break;
    }
  ImGui::SetNextItemWidth(220);
  if (ImGui::BeginCombo("##default-preset", face.c_str())) {
    for (std::size_t i = 0; i < working.presets.size(); ++i) {
      const configuration::CanvasPreset& preset = working.presets[i];
      // The index keeps the ImGui ids apart when two presets show the same name.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(canvas_preset_display_name(preset).c_str(), preset.id == working.default_preset))
        working.default_preset = preset.id;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (modified) {
    ImGui::SameLine();
    // Replaces the presets as well as the chosen default; the list below already shows the
    // restored ones in this frame.
    if (ImGui::SmallButton(tr("Reset"))) working = configuration::default_canvas_presets();
  }
  for (const configuration::CanvasPreset& preset : working.presets) {
    const std::string background =
        preset.background == "transparent" ? std::string(tr("Transparent")) : preset.background;
    ImGui::TextDisabled("%s · %s · %s", canvas_preset_display_name(preset).c_str(), canvas_preset_summary(preset).c_str(),
                        background.c_str());
  }
  ImGui::TextDisabled("%s", tr("Edit preset names, dimensions, resolution and backgrounds in JSON settings.").c_str());
  // Written on every draw, changed or not; section_changed later tells whether it differs from the
  // tree drawn from.
  if (draft.is_object()) draft["new_canvas"] = configuration::new_canvas_preferences_to_value(working);
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::PopID();
  return 1;
}

std::uint64_t show_panel_layout_block(std::string_view query, bool& reset_layout) {
  if (!settings_query_matches(query, panel_layout_search_text, false)) return 0;
  ImGui::TextUnformatted(tr("Panel Layout"));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", tr("Groups, floating panels and their positions are kept in the dock layout file.").c_str());
  ImGui::PopStyleColor();
  // The flag is raised here but not lowered, so clearing it is left to the caller.
  if (ImGui::Button(tr("Reset Layout to Default Widths"))) reset_layout = true;
  ImGui::Dummy(ImVec2(0, 12));
  ImGui::Separator();
  return 1;
}

}  // namespace tavelu::desktop
