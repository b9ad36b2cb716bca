/*
 * Draws the tip swatch, the texture choice, the sampling menu and the round or square choice.
 * show_brush_tip_row writes a picked texture straight into its argument but only reports the
 * menu's choices in BrushTipRowOutputs, leaving the caller to act on them. show_tip_shape_choice
 * instead sends its change itself through send_brush_set.
 */
#include "desktop/panels/brush/brush_tip_row.h"

#include <algorithm>
#include <cmath>

#include "desktop/app/app.h"
#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/panels/brush/tip_outline.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Refers to the last submitted item, so call it directly after the widget it explains. The flag
// lets a disabled control still show its text.
void hover_text(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tr(text).c_str());
}

}  // namespace

BrushTipRowOutputs show_sample_tip_menu(const SampleTipMenuState& state, float font_size) {
  BrushTipRowOutputs out;
  const float width = font_size * 17;
  // An item without height that holds the popup open to 17 font sizes, 272 points at size 16. The
  // wrap position counts from the window's left edge, hence the cursor's x is added to the same
  // width.
  ImGui::Dummy(ImVec2(width, 0));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(tr("An active selection frames the sample. The original drawing stays untouched."));
  ImGui::PopTextWrapPos();
  ImGui::Separator();
  static constexpr struct {
    const char* label;
    const char* hover;
    const char* source;
    bool needs_selection;
  } sources[] = {
      {tr_key("Layer Alpha"), tr_key("Use the opacity of marks on a transparent layer."), "alpha", false},
      {tr_key("Dark Ink"), tr_key("Turn dark lines on a light background into a tip."), "ink", false},
      {tr_key("Selection Shape"), tr_key("Use the selection itself, including soft edges."), "selection", true},
  };
  for (const auto& source : sources) {
    // The selection source needs both the provider's tip sources and an active selection; the
    // other two need only the tip sources.
    const bool enabled = state.tip_sources && (!source.needs_selection || state.has_selection);
    if (!enabled) ImGui::BeginDisabled();
    if (ImGui::Button(tr(source.label), ImVec2(width, 0))) {
      out.sample_source = source.source;
      // A plain button does not close the popup it sits in, so each choice closes it explicitly.
      ImGui::CloseCurrentPopup();
    }
    if (!enabled) ImGui::EndDisabled();
    hover_text(source.hover);
  }
  // Clearing does not depend on tip_sources, so a sampled tip can be removed even when the
  // provider offers no way to make one.
  if (state.bitmap_tip) {
    ImGui::Separator();
    if (ImGui::Button(tr("Clear Sampled Tip"), ImVec2(width, 0))) {
      out.clear_sampled_tip = true;
      ImGui::CloseCurrentPopup();
    }
  }
  return out;
}

BrushTipRowOutputs show_brush_tip_row(const BrushTipRowInputs& inputs, engine::BrushTexture& texture) {
  BrushTipRowOutputs out;
  ImGui::PushID("brush-tip-row");
  const float side = std::max(inputs.swatch_size, 1.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(side, side));
  hover_text(tr_key("Single dab at full pressure, before opacity and flow."));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float rounding = std::clamp(std::round(inputs.swatch_radius), 0.0f, 255.0f);
  const ImVec2 end(at.x + side, at.y + side);
  // Through the style's alpha: a disabled tip group dims its swatch too.
  const ImU32 tint = ImGui::GetColorU32(inputs.tint);
  draw->AddRectFilled(at, end, ImGui::GetColorU32(inputs.swatch_fill), rounding);
  // Without a dab texture the swatch falls back to an outline drawn from the tip's shape,
  // roundness and angle. Its radius is 0.3 of the side: a 40 point swatch gets radius 12 around
  // its centre at 20.
  if (inputs.coverage && inputs.textures != nullptr) {
    ui::draw_texture(*draw, *inputs.textures, *inputs.coverage, at, end, ImVec2(0, 0), ImVec2(1, 1), tint, rounding);
  } else {
    const TipOutline outline =
        cached_tip_outline("brush-tip-swatch", inputs.square, inputs.roundness, inputs.angle, 0.3f * side);
    draw_tip_outline(*draw, outline, ImVec2(at.x + side / 2, at.y + side / 2), 0.3f * side, tint);
  }

  ImGui::SameLine();
  ImGui::BeginGroup();
  const bool texture_enabled = inputs.input_idle && inputs.texture_supported;
  if (!texture_enabled) ImGui::BeginDisabled();
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
  const auto current = static_cast<std::size_t>(texture);
  // A texture value beyond the label table shows the first label instead of reading past the end.
  // The value itself stays unchanged until an entry is picked.
  const char* shown = current < brush_texture_labels.size() ? brush_texture_labels[current] : brush_texture_labels[0];
  if (ImGui::BeginCombo("##brush-texture", tr(shown))) {
    for (std::size_t i = 0; i < brush_texture_labels.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::Selectable(tr(brush_texture_labels[i]), i == current)) texture = static_cast<engine::BrushTexture>(i);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (!texture_enabled) ImGui::EndDisabled();
  hover_text(tr_key("Brush Texture"));

  // A bitmap tip alone keeps the button usable, since the menu is also the way to clear that tip.
  const bool sample_enabled = inputs.input_idle && (inputs.bitmap_tip || inputs.tip_sources);
  if (!sample_enabled) ImGui::BeginDisabled();
  if (ImGui::Button(tr("Sample tip"))) ImGui::OpenPopup("sample-tip-menu");
  if (!sample_enabled) ImGui::EndDisabled();
  hover_text(tr_key("Create a brush tip from the active layer or selection."));
  // Must run under the same ID stack as OpenPopup, or the popup is never found. It sits after
  // EndDisabled, so a menu already open is not dimmed when the button becomes disabled.
  if (ImGui::BeginPopup("sample-tip-menu")) {
    // Runs only while the popup is open; in other frames the outputs keep their defaults and
    // report no choice.
    out = show_sample_tip_menu({inputs.tip_sources, inputs.bitmap_tip, inputs.has_selection},
                               ImGui::GetFontSize());
    ImGui::EndPopup();
  }
  ImGui::EndGroup();
  ImGui::PopID();
  return out;
}

void show_tip_shape_choice(App& app) {
  ImGui::PushID("tip-shape");
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Tip Shape"));
  // Read once before the loop, so both choices are compared with the same shape even if a click on
  // the first changes the session.
  const engine::TipShape shape = app.session().parameters.tip_shape;
  static constexpr struct {
    const char* label;
    engine::TipShape shape;
    const char* name;
  } choices[] = {{tr_key("Round"), engine::TipShape::round, "round"},
                 {tr_key("Square"), engine::TipShape::square, "square"}};
  for (const auto& choice : choices) {
    ImGui::SameLine(0, 2 * ImGui::GetStyle().ItemSpacing.x);
    const i18n::TranslatedText label = tr(choice.label);
    // The width is the label's own because a Selectable of width 0 stretches over the rest of the
    // row, leaving no room for the second choice.
    if (ImGui::Selectable(label, shape == choice.shape, 0, ImVec2(ImGui::CalcTextSize(label).x, 0)))
      send_brush_set(app, json::Value{{"tip_shape", choice.name}});
  }
  ImGui::PopID();
}

}  // namespace tavelu::desktop
