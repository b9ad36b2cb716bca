/*
 * Draws the brush's dynamics controls and turns what the user does with them into brush actions.
 * show_variation_editor runs the preset buttons first, copies the session's variation, lets every
 * row edit that copy, and compares the two at the end. The session's own values are only read
 * here: a preset changes them through an action, a row through the brush.set sent when the copy
 * differs.
 */
#include "desktop/panels/brush/variation_editor.h"

#include <imgui.h>

#include <algorithm>

#include "desktop/app/app.h"
#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "i18n/tr.h"
#include "ui/widgets/slider_row.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The member pointer lets one loop edit four different fields of the copy. `maximum` is in the
// stored unit, so scatter runs from 0 to 2 and the angle from 0 to 180.
struct JitterRow {
  const char* label;
  float engine::BrushVariation::*field;
  float maximum;
  bool percent;
  const char* suffix;
  const char* hover;
};

constexpr JitterRow jitter_rows[] = {
    {tr_key("Size Jitter"), &engine::BrushVariation::size, 1, true, "%",
     tr_key("Vary each stamp below its pressure-adjusted size.")},
    {tr_key("Opacity Jitter"), &engine::BrushVariation::opacity, 1, true, "%",
     tr_key("Reduce individual stamp opacity by a varying amount.")},
    {tr_key("Angle Jitter"), &engine::BrushVariation::angle, 180, false, "°",
     tr_key("Rotate the tip in either direction by up to this many degrees.")},
    {tr_key("Scatter"), &engine::BrushVariation::scatter, 2, true, "%",
     tr_key("Spread stamps around the stroke by up to two brush radii.")},
};

// Tests the item submitted last, so call it straight after that item or its EndGroup. The flag
// keeps the tip of the colour row readable while the row is disabled.
void hover_text(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tr(text).c_str());
}

}  // namespace

void show_variation_presets(App& app) {
  static constexpr struct {
    const char* label;
    const char* action;
  } presets[] = {{tr_key("Off"), "brush.variation.off"},
                 {tr_key("Natural"), "brush.variation.soft"},
                 {tr_key("Scatter"), "brush.variation.scatter"}};
  for (std::size_t i = 0; i < std::size(presets); ++i) {
    if (i > 0) ImGui::SameLine();
    // The index keeps the button ids apart even where two labels translate to the same text.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(tr(presets[i].label))) run_brush_action(app, presets[i].action);
    ImGui::PopID();
  }
}

void show_variation_seed_row(std::uint32_t& seed) {
  ImGui::BeginGroup();
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("%s", tr("Variation Seed").c_str());
  ImGui::SameLine();
  const i18n::TranslatedText next = tr("Next Pattern");
  const float button = ImGui::CalcTextSize(next).x + 2 * ImGui::GetStyle().FramePadding.x;
  // The field takes what the button and one gap leave: 200 points with a button of 80 and spacing
  // 8 give 112. The floor of 1 matters because ImGui reads zero and negative widths specially.
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - button - ImGui::GetStyle().ItemSpacing.x));
  static constexpr std::uint32_t minimum = 0;
  static constexpr std::uint32_t maximum = 4294967295u;
  ImGui::DragScalar("##seed", ImGuiDataType_U32, &seed, 1.0f, &minimum, &maximum, "%u", ImGuiSliderFlags_AlwaysClamp);
  ImGui::SameLine();
  if (ImGui::Button(next)) seed = next_variation_seed(seed);
  ImGui::EndGroup();
  hover_text(tr_key("Repeat a pattern with the same seed, starting point and stroke."));
}

void show_variation_editor(App& app) {
  ImGui::PushID("variation-editor");
  show_variation_presets(app);
  // The copy is taken after a preset ran, so the rows show what it set and
  // nothing sends the values from before it back.
  const engine::BrushVariation& session = app.session().parameters.variation;
  engine::BrushVariation copy = session;
  for (const JitterRow& row : jitter_rows) {
    ImGui::PushID(row.label);
    ImGui::BeginGroup();
    ui::property_slider_row(row.label, copy.*row.field, {0, row.maximum}, row.suffix, row.percent);
    ImGui::EndGroup();
    hover_text(row.hover);
    ImGui::PopID();
  }
  ImGui::BeginGroup();
  // The same test guards EndDisabled below; both must agree, as ImGui needs the pair balanced.
  if (app.session().tool_kind != engine::ToolKind::brush) ImGui::BeginDisabled();
  ui::property_slider_row(tr_key("Color Jitter"), copy.color, {0, 1}, "%", true);
  if (app.session().tool_kind != engine::ToolKind::brush) ImGui::EndDisabled();
  ImGui::EndGroup();
  hover_text(tr_key("Mix in the background swatch. Stroke opacity uses one tint per stroke."));
  show_variation_seed_row(copy.seed);
  if (copy.scatter > 0) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextDisabled("%s", tr("Increase Dab Spacing to separate scattered marks.").c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::PopID();
  // The copy taken from the session changes only through the controls.
  if (app.session().tool_kind != engine::ToolKind::brush) copy.color = session.color;
  // `session` is a reference, so this compares with the live values. A frame without an edit sends
  // nothing.
  if (brush_variation_changed(copy, session)) send_brush_set(app, brush_variation_arguments(copy));
}

}  // namespace tavelu::desktop
