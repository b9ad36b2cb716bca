/*
 * Draws the brush panel anew each frame and turns edits into state changes or requests. Size,
 * Opacity, Hardness and Stabilizer write straight into app.brush_mirror and the gradient options
 * into the panel's own state; most other controls edit a local copy of a session value and send a
 * request when the copy differs. show_brush_panel gathers the facts and the idle flag once and
 * hands them to the sections, which use them to disable controls and to hold back preview work.
 * The picture of the tip is cached in the panel state between frames.
 */
#include "desktop/panels/brush/brush_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/actions/action_launch.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/brush_adjust_hint.h"
#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "desktop/panels/brush/brush_preview.h"
#include "desktop/panels/brush/brush_size_chips.h"
#include "desktop/panels/brush/brush_tool_cards.h"
#include "desktop/panels/brush/brush_tip_row.h"
#include "desktop/panels/brush/pressure_editor.h"
#include "desktop/panels/brush/saved_brushes.h"
#include "desktop/panels/brush/symmetry_editor.h"
#include "desktop/panels/brush/tip_coverage.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/panels/brush/variation_editor.h"
#include "desktop/panels/color/color_panel.h"
#include "desktop/panels/tools/fill_sampling.h"
#include "desktop/panels/tools/option_row.h"
#include "i18n/tr.h"
#include "ui/widgets/label_painters.h"
#include "ui/widgets/segmented_row.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Takes a 0xRRGGBB word: 0xFF8000 becomes red 255, green 128 and blue 0, with the alpha given
// separately.
ImU32 packed(std::uint32_t rgb, int alpha = 255) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// Applies to the item drawn just before the call, so callers wrap a slider row in a group to make
// its parts one item. Disabled items answer as well, which lets a greyed control still explain
// itself.
void hover_text(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tr(text).c_str());
}

// The same tip as far as the dab texture shows it.
bool same_tip(const engine::PresetParameters& a, const engine::PresetParameters& b) {
  return a.tip_bitmap == b.tip_bitmap && a.tip_shape == b.tip_shape && a.tip_roundness == b.tip_roundness &&
         a.tip_angle == b.tip_angle && a.hardness == b.hardness && a.texture == b.texture &&
         a.texture_scale == b.texture_scale && a.texture_depth == b.texture_depth;
}

// Renders the tip only when a field that same_tip compares has changed, and otherwise reuses the
// texture registered under its fixed name. No value is returned when the last render produced
// nothing.
std::optional<ui::TextureInfo> tip_coverage_texture(App& app, const BrushPanelFacts& facts) {
  BrushPanelState& state = app.brush_panel;
  ui::TextureRegistry& textures = app.environment.windows.textures();
  engine::PresetParameters tip = app.session().parameters;
  // The Hardness slider edits the mirror and not the session, so the picture takes hardness from
  // there.
  tip.hardness = app.brush_mirror.hardness;
  if (!state.tip_coverage_of || !same_tip(*state.tip_coverage_of, tip)) {
    // Remembered before rendering, so a tip that fails to render is not tried again on each frame
    // but only once the tip changes.
    state.tip_coverage_of = tip;
    const std::optional<TipSourcesTableV1> none;
    state.has_tip_coverage =
        render_brush_tip_coverage(textures, tip, facts.provider ? facts.provider->tables().tip_sources : none)
            .has_value();
  }
  if (!state.has_tip_coverage) return std::nullopt;
  return textures.find(tip_coverage_texture_name);
}

// The registry's tool presets in id order, two or three cards a row.
void show_brush_tool_card_rows(App& app, const BrushPanelFacts& facts, bool idle) {
  const configuration::Appearance& look = app.settings.ui;
  std::vector<const plugins::ToolDefinition*> presets;
  for (const auto& [id, tool] : app.runtime->registry.tools)
    if (tool.preset) presets.push_back(&tool);
  if (presets.empty()) return;
  const float available = ImGui::GetContentRegionAvail().x;
  // Three cards need two gaps and three times three font sizes plus 8. With a font size of 16 and
  // a spacing of 8 that is 184: at 184 there are three cards of 56, at 180 two cards of 86.
  const std::size_t per_row = available >= 2 * look.item_spacing + 3 * (3 * look.font_size + 8) ? 3 : 2;
  const float cell = std::max(
      (available - static_cast<float>(per_row - 1) * look.item_spacing) / static_cast<float>(per_row), 40.0f);
  std::optional<std::string> clicked;
  ImGui::PushID("brush-tools");
  if (!facts.input_idle) ImGui::BeginDisabled();
  // The last row may be shorter, seven presets in threes giving 3, 3 and 1, but its cards keep the
  // same cell width.
  for (std::size_t first = 0; first < presets.size(); first += per_row) {
    const std::span<const plugins::ToolDefinition* const> row(presets.data() + first,
                                                               std::min(per_row, presets.size() - first));
    show_brush_tool_rows(app, row, cell, idle, clicked);
  }
  if (!facts.input_idle) ImGui::EndDisabled();
  ImGui::PopID();
  // The click is only noted while drawing and applied afterwards, so the cards of one frame are
  // drawn from the same selection.
  if (clicked) recall_tool_selection(app, *clicked);
}

void show_brush_tip_section(App& app, const BrushPanelFacts& facts, bool idle) {
  const configuration::Appearance& look = app.settings.ui;
  const ui::ThemePalette colours = theme_palette(look);
  const engine::Parameters& brush = app.session().parameters;
  panel_section_heading(tr_key("Brush Tip"), look.section_spacing);

  if (facts.brush_or_eraser && facts.provider) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // A quarter of the width, but at most two control heights and at least 1: a width of 200 with
    // a control height of 24 gives 48, not 50.
    const float height = std::max(std::min(0.25f * width, 2 * look.control_height), 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the space in the layout and serves as the item the tooltip belongs to; the drawing
    // below goes straight to the draw list and creates no item.
    ImGui::Dummy(ImVec2(width, height));
    hover_text(tr_key("Current stroke at preview scale. Shows pressure, grain and spacing without changing your canvas."));
    const ImVec2 end(at.x + width, at.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, end, packed(ui::rgb_word(colours.raised)), std::clamp(std::round(look.corner_radius), 0.0f, 255.0f));
    // A stroke with either value at zero would show nothing, so a message replaces the preview.
    // Opacity is named first when both are zero.
    const char* message = brush.opacity == 0 ? tr_key("Opacity is zero") : brush.flow == 0 ? tr_key("Flow is zero") : nullptr;
    if (message != nullptr) {
      const i18n::TranslatedText text = tr(message);
      ImFont* font = ImGui::GetFont();
      const ImVec2 size = font->CalcTextSizeA(look.small_font_size, FLT_MAX, 0, text);
      draw->AddText(font, look.small_font_size, ImVec2(at.x + (width - size.x) / 2, at.y + (height - size.y) / 2),
                    packed(ui::rgb_word(colours.text_weak)), text);
    } else {
      draw_brush_preview(app, nullptr, at, end, packed(ui::rgb_word(colours.text)), idle);
    }
  }

  // The slider shows the diameter while the mirror holds the radius, so the range of 1 to 400 px
  // stores radii from 0.5 to 200.
  float size = 2 * app.brush_mirror.radius;
  ImGui::BeginGroup();
  ui::property_slider_row(tr_key("Size"), size, {1, 400}, " px", false);
  ImGui::EndGroup();
  app.brush_mirror.radius = size / 2;
  if (facts.brush_or_eraser && ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    show_brush_adjust_hint(app);
    ImGui::EndTooltip();
  }

  // Lives until the end of the function, so the tip shape, texture, roundness and angle controls
  // below all fall under this condition.
  const DisabledGroup tip_group(facts.brush_or_eraser, tr_key("Tip shape applies to Brush and Eraser."));
  show_tip_shape_choice(app);
  engine::BrushTexture texture = brush.texture;
  // The swatch is capped at 38% of the width so the controls beside it keep room: with a control
  // height of 24 and a spacing of 8 it is 56, but only 38 in a panel 100 wide.
  const float swatch = std::min(2 * look.control_height + look.item_spacing, 0.38f * ImGui::GetContentRegionAvail().x);
  const BrushTipRowInputs inputs{.swatch_size = swatch,
                                 .swatch_radius = look.corner_radius,
                                 .swatch_fill = packed(ui::rgb_word(colours.raised)),
                                 .tint = packed(ui::rgb_word(colours.text)),
                                 .coverage = tip_coverage_texture(app, facts),
                                 .textures = &app.environment.windows.textures(),
                                 .square = brush.tip_shape == engine::TipShape::square,
                                 .roundness = brush.tip_roundness,
                                 .angle = brush.tip_angle,
                                 .input_idle = facts.input_idle,
                                 .texture_supported = facts.texture_supported,
                                 .tip_sources = facts.tip_sources,
                                 .bitmap_tip = static_cast<bool>(brush.tip_bitmap),
                                 .has_selection = static_cast<bool>(app.session().document.selection.current)};
  const BrushTipRowOutputs chosen = show_brush_tip_row(inputs, texture);
  // At most one tip action runs per frame, and sampling a new tip takes precedence over clearing
  // the old one.
  if (chosen.sample_source) {
    run_brush_action(app, "brush.tip.capture", json::Value{{"source", *chosen.sample_source}});
  } else if (chosen.clear_sampled_tip) {
    run_brush_action(app, "brush.tip.clear");
  }
  float grain_scale = static_cast<float>(brush.texture_scale);
  float grain_depth = brush.texture_depth;
  // Tests the copy the tip row may just have changed, so the grain sliders appear in the same
  // frame as the texture is picked.
  if (texture != engine::BrushTexture::none) {
    const DisabledGroup grain(facts.input_idle && facts.texture_supported, nullptr);
    ui::property_slider_row(tr_key("Grain Scale"), grain_scale, {1, 8}, "×", false);
    ui::property_slider_row(tr_key("Grain Depth"), grain_depth, {0, 1}, "%", true);
  }
  // One comparison covers the chooser and both sliders, so texture, scale and depth travel
  // together in a single request.
  if (brush_texture_changed(brush, texture, grain_scale, grain_depth))
    send_brush_set(app, brush_texture_arguments(texture, grain_scale, grain_depth));

  float roundness = app.session().parameters.tip_roundness;
  ImGui::BeginGroup();
  ui::property_slider_row(tr_key("Roundness"), roundness, {0.25f, 1}, "%", true);
  ImGui::EndGroup();
  hover_text(tr_key("Width of the tip's short side compared with its long side."));
  // The slider moved a copy; a request goes out only if that copy no longer equals the session's
  // value. The negated equality also counts a NaN as changed.
  if (!(roundness == app.session().parameters.tip_roundness))
    send_brush_set(app, json::Value{{"tip_roundness", finite_number(roundness)}});
  float angle = app.session().parameters.tip_angle;
  ImGui::BeginGroup();
  ui::property_slider_row(tr_key("Angle"), angle, {-180, 180}, "°", false);
  ImGui::EndGroup();
  hover_text(tr_key("Rotate the tip clockwise on the canvas. Its angle stays fixed as you draw."));
  if (!(angle == app.session().parameters.tip_angle))
    send_brush_set(app, json::Value{{"tip_angle", finite_number(angle)}});
}

void show_stroke_sections(App& app, const BrushPanelFacts& facts) {
  const configuration::Appearance& look = app.settings.ui;
  {
    const DisabledGroup symmetry(facts.brush_or_eraser && facts.input_idle && facts.symmetry_supported,
                                 tr_key("Symmetry needs a supporting Brush or Eraser and idle input."));
    // ImGui takes the id from the part after "###" alone, so the section keeps its open state when
    // the translated title changes.
    if (ImGui::CollapsingHeader((tr("Brush Symmetry").str() + "###brush-symmetry").c_str())) show_symmetry_editor(app);
  }
  ui::property_slider_row(tr_key("Opacity"), app.brush_mirror.opacity, {0, 1}, "%", true);
  {
    const DisabledGroup flow_group(facts.brush_or_eraser, tr_key("Flow and stroke opacity apply to Brush and Eraser."));
    const engine::Parameters& brush = app.session().parameters;
    float flow = brush.flow;
    ImGui::BeginGroup();
    ui::property_slider_row(tr_key("Flow"), flow, {0, 1}, "%", true);
    ImGui::EndGroup();
    hover_text(tr_key("How quickly paint builds up as you draw."));
    if (!(flow == brush.flow)) send_brush_set(app, json::Value{{"flow", finite_number(flow)}});
    const bool stroke_mode = app.session().parameters.opacity_mode == engine::OpacityMode::stroke;
    bool limit = stroke_mode;
    // The box stands for a choice between two modes: ticked sends "stroke", unticked sends "dab".
    // The comparison with the session's mode keeps an unchanged value from being sent.
    if (ui::check_box(tr("Limit opacity per stroke"), &limit) && limit != stroke_mode)
      send_brush_set(app, json::Value{{"opacity_mode", limit ? "stroke" : "dab"}});
    ImGui::PushTextWrapPos(0);
    ImGui::TextDisabled("%s", stroke_mode ? tr("Keep each stroke within Opacity; lift the pen to build another coat.").c_str()
                                          : tr("Paint builds up as you pass over the same area.").c_str());
    ImGui::PopTextWrapPos();
  }
  ui::property_slider_row(tr_key("Hardness"), app.brush_mirror.hardness, {0, 1}, "%", true);
  panel_section_heading(tr_key("Stroke"), look.section_spacing);
  float spacing = app.session().parameters.spacing;
  ui::property_slider_row(tr_key("Dab Spacing"), spacing, {dab_spacing_minimum, dab_spacing_maximum}, "%", true);
  // The builder raises values at or below the range minimum to exactly that minimum before
  // sending.
  if (!(spacing == app.session().parameters.spacing)) send_brush_set(app, dab_spacing_arguments(spacing));
  {
    const DisabledGroup variation(facts.brush_or_eraser && facts.input_idle && facts.variation_supported, nullptr);
    if (ImGui::CollapsingHeader((tr("Brush Variation").str() + "###brush-variation").c_str()))
      show_variation_editor(app);
  }
  if (ImGui::CollapsingHeader((tr("Pressure Dynamics").str() + "###pressure-dynamics").c_str()))
    show_pressure_editor(app);
  ui::property_slider_row(tr_key("Stabilizer"), app.brush_mirror.stabilizer, {0, 1}, "%", true);
  {
    const bool enabled = facts.brush_or_eraser && facts.input_idle && facts.variation_supported;
    const bool adaptive_now = app.session().parameters.adaptive_stabilizer;
    bool adaptive = adaptive_now;
    // Only the check box is disabled. The flag is kept in a constant so that the begin and end
    // calls stay paired.
    if (!enabled) ImGui::BeginDisabled();
    const bool toggled = ui::check_box(tr("Adaptive Stabilizer"), &adaptive);
    if (!enabled) ImGui::EndDisabled();
    hover_text(tr_key("Follow fast strokes closely and smooth slow lines."));
    // This setting is switched by one of two named actions and not through the brush arguments
    // used by the sliders.
    if (toggled && adaptive != adaptive_now)
      run_brush_action(app, adaptive ? "brush.stabilizer.adaptive" : "brush.stabilizer.classic");
  }
  if (ImGui::Button(tr("Pen and Stabilizer Settings…")))
    run_brush_action(app, "ui.dispatch", json::Value{{"id", "settings.search"}, {"value", "painting"}});
  panel_section_heading(tr_key("Quick Sizes"), look.section_spacing);
  show_brush_size_chips(look.control_height, app.brush_mirror.radius);
}

}  // namespace

// Draws the three modes as one segmented row and changes the toolbox mode on a click. A mode
// without an action name is available at all times; the other two are greyed unless the registry
// has their action.
void show_paint_mode_switch(App& app) {
  static constexpr struct {
    const char* label;
    ToolboxMode mode;
    std::string_view action;
  } modes[] = {{tr_key("Brush Tool"), ToolboxMode::paint, {}},
               {tr_key("Flood Fill"), ToolboxMode::fill, "layer.fill"},
               {tr_key("Gradient"), ToolboxMode::gradient, "layer.gradient"}};
  std::array<float, std::size(modes)> texts{};
  // Measured on the translated text, so the segment widths follow the current language.
  for (std::size_t i = 0; i < std::size(modes); ++i) texts[i] = ImGui::CalcTextSize(tr(modes[i].label)).x;
  const ui::SegmentRow row = ui::segment_row(texts, ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x,
                                             ImGui::GetStyle().FramePadding.x, 2);
  ImGui::PushID("paint-mode");
  // A segmented switch: each label centred in its segment, elided in a
  // row too narrow for it.
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  for (std::size_t i = 0; i < std::size(modes); ++i) {
    if (i > 0) ImGui::SameLine();
    const bool enabled = modes[i].action.empty() || app.runtime->registry.actions.contains(modes[i].action);
    ImGui::BeginDisabled(!enabled);
    // Two elided labels can end up with the same visible text, so the untranslated label after
    // "##" is added, unseen, to keep the ids apart.
    const std::string label = ui::elided_label(tr(modes[i].label).str(), ImGui::GetFont(), ImGui::GetFontSize(),
                                               row.widths[i] - 2 * row.padding) +
                              "##" + modes[i].label;
    if (ImGui::Selectable(label.c_str(), app.requests.toolbox_mode() == modes[i].mode, 0,
                          ImVec2(row.widths[i], app.settings.ui.control_height))) {
      // A contact still in progress on the canvas is ended before the tool changes, so it does not
      // run on into the new mode.
      end_canvas_contact(app);
      // All three modes recall the "brush" selection, fill and gradient included. The mode is set
      // after it, so the clicked segment has the last word.
      recall_tool_selection(app, "brush");
      app.requests.set_toolbox_mode(modes[i].mode);
    }
    ImGui::EndDisabled();
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

// The controls write directly into the panel's gradient options and send no request from here.
void show_gradient_options(App& app) {
  GradientOptions& options = app.brush_panel.gradient;
  ImGui::PushID("gradient-options");
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(tr("Drag on the canvas to set gradient direction and length."));
  ImGui::PopTextWrapPos();
  ui::check_box(tr("Radial Gradient"), &options.radial);
  static constexpr struct {
    const char* label;
    const char* spread;
  } spreads[] = {{tr_key("Extend End Colors"), "pad"},
                 {tr_key("Repeat Gradient"), "repeat"},
                 {tr_key("Reflect Gradient"), "reflect"}};
  // Text other than "reflect" or "repeat" is shown as the first entry. In the open list only an
  // exact match is highlighted.
  const char* shown = options.spread == "reflect"  ? spreads[2].label
                      : options.spread == "repeat" ? spreads[1].label
                                                   : spreads[0].label;
  // Held at 1 or more because ImGui gives a zero or negative item width a meaning of its own.
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
  if (ImGui::BeginCombo("##gradient-spread", tr(shown))) {
    for (const auto& spread : spreads)
      if (ImGui::Selectable(tr(spread.label), options.spread == spread.spread)) options.spread = spread.spread;
    ImGui::EndCombo();
  }
  ui::check_box(tr("Reverse Gradient"), &options.reverse);
  ui::check_box(tr("Transparent Gradient End"), &options.transparent_end);
  ImGui::PushTextWrapPos(0);
  ImGui::TextDisabled("%s", tr("Hold Shift to constrain the gradient to 45° steps.").c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopID();
}

void show_brush_panel(App& app) {
  // Taken once before any control is drawn, so the sections below share one view of the input
  // state and of what the provider supports.
  const BrushPanelFacts facts = brush_panel_facts(app);
  // Previews are asked for and uploaded only while nothing holds the canvas.
  const bool idle = canvas_is_idle(app);
  ImGui::PushID("brush-panel");
  show_paint_mode_switch(app);
  // The mode is read after the switch was drawn, so a click there shows the matching options in
  // the same frame.
  if (app.requests.toolbox_mode() == ToolboxMode::gradient) show_gradient_options(app);
  if (app.requests.toolbox_mode() == ToolboxMode::fill) {
    OptionRow stacked(false);
    show_fill_sampling_options(app, false, stacked);
  }
  show_brush_tool_card_rows(app, facts, idle);
  // The saved brushes are drawn only where the registry offers the action that queries them.
  if (app.runtime->registry.actions.contains("brush.presets.query")) show_saved_brushes(app);
  show_brush_tip_section(app, facts, idle);
  show_stroke_sections(app, facts);
  ImGui::PopID();
}

}  // namespace tavelu::desktop
