/*
 * Shows the brush's symmetry controls and collects what they change into one edit. The chips,
 * sliders and centre button write to a local SymmetryEdit, which is compared with the session's
 * parameters at the end and sent only if arguments result. Placing on the canvas takes another
 * path: its button runs an action at once, and the state of that placement decides whether the
 * button offers to start or to cancel.
 */
#include "desktop/panels/brush/symmetry_editor.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/canvas/gestures/symmetry_placement_gesture.h"
#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/panels/brush/command_shortcuts.h"
#include "i18n/tr.h"
#include "ui/widgets/slider_row.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr const char* place_action = "brush.symmetry.place";

}  // namespace

bool symmetry_placing(const App& app) { return app.actions.placement && !app.actions.placement->cancelled; }

void show_symmetry_mode_chips(engine::Symmetry& mode) {
  static constexpr const char* labels[] = {tr_key("Off"), tr_key("Vertical Symmetry"), tr_key("Horizontal Symmetry"),
                                           tr_key("Both Axes")};
  ImGui::PushID("symmetry-modes");
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  // The loop value is both the label's index and the enum's value, so the labels must stay in the
  // order of engine::Symmetry.
  for (int value = 0; value < 4; ++value) {
    const i18n::TranslatedText label = tr(labels[value]);
    // The width is worked out beforehand because the choice between the same line and a new one
    // comes before the chip is drawn.
    const float width = ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
    if (value > 0) same_line_or_wrap(width);
    // The number keeps the chips' IDs apart even if two labels translate to the same text.
    ImGui::PushID(value);
    if (ImGui::Selectable(label, static_cast<int>(mode) == value, 0, ImVec2(width, 0)))
      mode = static_cast<engine::Symmetry>(value);
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

void show_symmetry_place_hint(const App& app, engine::Symmetry mode) {
  const float width = app.settings.ui.font_size * 21;
  // An empty item as wide as the wrap width holds the tooltip open to it; a font size of 14 gives
  // 294.
  ImGui::Dummy(ImVec2(width, 0));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(tr("Tap or drag to place. Right-click to cancel."));
  if (mode == engine::Symmetry::off) ImGui::TextUnformatted(tr("Placing an axis turns on vertical symmetry."));
  // The command's id carries a "plugin." prefix that place_action lacks. With no such command the
  // hint simply has no shortcut.
  const auto rows = commands_with_id(app, "plugin.brush.symmetry.place");
  if (!rows.empty()) ui::show_shortcut_keys(rows.front().bindings, keymap_shortcut_reader());
  ImGui::PopTextWrapPos();
}

void show_symmetry_editor(App& app) {
  const engine::Parameters& brush = app.session().parameters;
  // Starts from the session's values, so a control left alone keeps its present value in the edit.
  SymmetryEdit edit{brush.symmetry, brush.symmetry_x, brush.symmetry_y, false};
  ImGui::PushID("symmetry-editor");
  show_symmetry_mode_chips(edit.mode);
  if (app.runtime->registry.actions.contains(place_action)) {
    // The canvas's own placement state: a tap that places the axes ends it there.
    if (!symmetry_placing(app)) {
      if (ImGui::Button(tr("Place on Canvas"))) run_brush_action(app, place_action);
      if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        // Uses the edit's mode, so the hint already follows a chip clicked in this frame.
        show_symmetry_place_hint(app, edit.mode);
        ImGui::EndTooltip();
      }
    } else if (ImGui::Button(tr("Cancel"))) {
      cancel_symmetry_placement(app.actions.placement);
    }
  }
  ui::property_slider_row(tr_key("Symmetry X Anchor"), edit.x, {0, 1}, "%", true);
  ui::property_slider_row(tr_key("Symmetry Y Anchor"), edit.y, {0, 1}, "%", true);
  if (ImGui::Button(tr("Center Symmetry Axes"))) edit.centre = true;
  ImGui::PushTextWrapPos(0);
  ImGui::TextDisabled("%s", tr("Axes use document coordinates. Overlapping marks share the selected opacity mode.").c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopID();
  // Runs after all the controls, so changes made in the same frame travel together; an empty
  // result sends nothing.
  json::Value pending = symmetry_arguments(edit, brush);
  if (!pending.empty()) send_brush_set(app, std::move(pending));
}

}  // namespace tavelu::desktop
