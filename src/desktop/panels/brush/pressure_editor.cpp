/*
 * Draws the pressure section of the brush panel and applies what the user changes in it. Each
 * frame starts from the session's brush parameters and the app's brush mirror, and the widgets
 * change the mirror, a local gamma or one pending action. A brush with a pressure curve is edited
 * through three points, any other through a single gamma, and the same plot serves both. Point
 * drags live in widget state between frames and reach the brush on release. The mirror is pushed
 * after the drawing, and the pending action runs last.
 */
#include "desktop/panels/brush/pressure_editor.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "desktop/app/app.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "windowing/window_system.h"
#include "desktop/panels/brush/brush_arguments.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/panels/brush/pressure_response.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Turns a 0xRRGGBB word into ImGui's colour: 0x336699 becomes red 0x33, green 0x66, blue 0x99 with
// the given alpha.
ImU32 packed(std::uint32_t rgb, int alpha = 255) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// The point being dragged and the three working percentages.
struct PressureDrag {
  // Index 0, 1 or 2 stands for the point at 25, 50 or 75 percent pressure.
  int index = 0;
  std::array<std::uint8_t, 3> points{};
};

// The name is a borrowed pointer, so it must outlive the frame's drawing; string literals are used
// for it here.
struct PendingAction {
  const char* action = nullptr;
  json::Value args = json::Value::object();
};

// Points 10, 40 and 80 become {"pressure_curve": [10, 40, 80]}.
json::Value curve_arguments(const std::array<std::uint8_t, 3>& points) {
  return json::Value{{"pressure_curve", json::Value::array({points[0], points[1], points[2]})}};
}

}  // namespace

void apply_pressure_gamma(App& app, float gamma) {
  if (!canvas_input_idle(app)) return;
  json::Value args = json::Value::object();
  args["pressure_gamma"] = finite_number(gamma);
  // The empty curve goes along with the gamma because the chips and the double-click reset call
  // this in curve mode too.
  args["pressure_curve"] = json::Value::array();
  // The mirror follows only on success, so a refused action does not leave the panel showing a
  // gamma the brush lacks.
  if (run_desktop_action(app, "brush.set", std::move(args))) app.brush_mirror.pressure_gamma = gamma;
}

void show_pressure_editor(App& app) {
  const configuration::Appearance& look = app.settings.ui;
  const ui::ThemePalette colours = theme_palette(look);
  // A reference to the session's values, not a copy, so an action run midway through this function
  // can change what it reads.
  const engine::Parameters& brush = app.session().parameters;
  // The plot may be dragged while idle: only the held buttons do not count.
  const bool editing_allowed = canvas_idle_but_for_buttons(app);
  // Read once, so the layout keeps one mode for the whole frame even if a chip runs an action
  // below.
  const bool curve_mode = brush.pressure_curve.has_value();
  float gamma = app.brush_mirror.pressure_gamma;
  // Holds at most one action; a later widget in the same frame replaces what an earlier one
  // stored.
  std::optional<PendingAction> pending;
  bool reset_to_linear = false;

  ImGui::PushID("pressure-editor");
  ui::check_box(tr("Pressure Size"), &app.brush_mirror.pressure_size);
  ui::check_box(tr("Pressure Opacity"), &app.brush_mirror.pressure_opacity);
  // Edited through a copy of the session's value and sent as soon as it differs, unlike the
  // neighbouring rows, which write to the mirror pushed at the end.
  float minimum_opacity = brush.minimum_opacity;
  ui::property_slider_row(tr_key("Minimum Opacity"), minimum_opacity, {0, 1}, "%", true);
  if (!(minimum_opacity == brush.minimum_opacity))
    send_brush_set(app, json::Value{{"minimum_opacity", finite_number(minimum_opacity)}});
  ui::property_slider_row(tr_key("Minimum Size"), app.brush_mirror.minimum_radius, {0, 1}, "%", true);

  // Header row: the label, and in gamma mode the gamma controls.
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(tr("Pressure Curve"));
  if (!curve_mode) {
    ImGui::SameLine();
    const float left = ImGui::GetContentRegionAvail().x;
    // The slider appears only when there is room beside the number field. With a control height of
    // 24 it needs more than 120; at 200 it takes 128 and leaves the rest to the field.
    if (left > 5 * look.control_height) {
      ImGui::SetNextItemWidth(left - 3 * look.control_height);
      ImGui::SliderFloat("##gamma-slider", &gamma, pressure_gamma_minimum, pressure_gamma_maximum, "%.2f",
                         ImGuiSliderFlags_AlwaysClamp);
      ImGui::SameLine();
    }
    // ImGui reads a width of zero as its default and a negative one as an offset from the right
    // edge, hence the floor of 1.
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
    ImGui::DragFloat("##gamma-drag", &gamma, 0.01f, pressure_gamma_minimum, pressure_gamma_maximum, "%.2f",
                     ImGuiSliderFlags_AlwaysClamp);
  }

  // Gamma chips and "Custom".
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  const float chip_pad = 2 * ImGui::GetStyle().FramePadding.x;
  for (std::size_t i = 0; i < pressure_gamma_presets.size(); ++i) {
    const PressurePreset& preset = pressure_gamma_presets[i];
    const i18n::TranslatedText label = tr(preset.label);
    const float chip = ImGui::CalcTextSize(label).x + chip_pad;
    if (i > 0) same_line_or_wrap(chip);
    if (ImGui::Selectable(label, pressure_preset_selected(curve_mode, gamma, preset), 0, ImVec2(chip, 0))) {
      // What the shell's command for this chip does.
      apply_pressure_gamma(app, preset.gamma);
      // Read back from the mirror because the action may have been refused; the local value is
      // written to the mirror at the end and must not bring in another gamma.
      gamma = app.brush_mirror.pressure_gamma;
    }
  }
  const i18n::TranslatedText custom = tr("Custom");
  same_line_or_wrap(ImGui::CalcTextSize(custom).x + chip_pad);
  const bool custom_clicked =
      ImGui::Selectable(custom, curve_mode, 0, ImVec2(ImGui::CalcTextSize(custom).x + chip_pad, 0));
  ImGui::PopStyleVar();
  if (custom_clicked) {
    // "Custom" works as a toggle: in curve mode it asks to go back to gamma, otherwise it starts a
    // curve from points derived from the current gamma.
    if (curve_mode) {
      pending = PendingAction{"brush.pressure.gamma", json::Value::object()};
    } else {
      const engine::PressurePoints points = pressure_points_of_gamma(gamma);
      pending = PendingAction{"brush.set", curve_arguments({points.p25, points.p50, points.p75})};
    }
  }

  // The plot.
  const float inset = std::max(look.item_spacing, 4.0f);
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // With an inset of 4 and a control height of 24 the plot is 104 high in gamma mode and 152 in
  // curve mode.
  const float height = 2 * inset + (curve_mode ? 6.0f : 4.0f) * look.control_height;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The item queries below refer to the last item submitted, so no other widget may come between
  // them and this button.
  ImGui::InvisibleButton("pressure-plot", ImVec2(width, height));
  const bool hovered = ImGui::IsItemHovered();
  const bool held = ImGui::IsItemActive();
  const bool pressed = ImGui::IsItemActivated();
  const bool double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  const ImVec2 lo(at.x + inset, at.y + inset);
  const ImVec2 hi(at.x + width - inset, at.y + height - inset);
  // These are divisors further down, and in a very narrow panel the insets would make the
  // difference zero or negative.
  const float area_w = std::max(hi.x - lo.x, 1.0f);
  const float area_h = std::max(hi.y - lo.y, 1.0f);
  const ImVec2 pointer = ImGui::GetIO().MousePos;

  const ImGuiID drag_id = ImGui::GetID("pressure-point-drag");
  // Null unless a point drag is in progress; the state outlasts the frame and is forgotten on
  // release or reset.
  PressureDrag* drag = ui::find_widget_state<PressureDrag>(drag_id);
  std::array<std::uint8_t, 3> points{};
  if (brush.pressure_curve) points = {brush.pressure_curve->p25, brush.pressure_curve->p50, brush.pressure_curve->p75};

  // The press that made a double-click resets the response and nothing
  // more: held on, it would drag the new linear response away again.
  const ImGuiID reset_press_id = ImGui::GetID("pressure-reset-press");
  // Clearing the mark once the button is up limits it to the press that caused the reset, so the
  // next press can drag again.
  if (!held) ui::forget_widget_state(reset_press_id);
  const bool reset_press = ui::find_widget_state<bool>(reset_press_id) != nullptr;

  if (editing_allowed) {
    if (double_clicked) {
      reset_to_linear = true;
      if (held) ui::widget_state<bool>(reset_press_id) = true;
      // A drag begun by the same press is dropped without being sent, otherwise its points would
      // compete with the reset.
      if (drag != nullptr) {
        ui::forget_widget_state(drag_id);
        drag = nullptr;
      }
    } else if (!reset_press && !curve_mode && held && ImGui::IsMousePosValid()) {
      // Screen y grows downwards, so the height is measured from the bottom edge. In a 200 by 100
      // area, a pointer 100 from the left and 25 from the top gives (0.5, 0.75).
      gamma = pressure_gamma_at((pointer.x - lo.x) / area_w, (hi.y - pointer.y) / area_h);
    } else if (!reset_press && curve_mode) {
      if (pressed && ImGui::IsMousePosValid()) {
        PressureDrag& started = ui::widget_state<PressureDrag>(drag_id);
        // The point is chosen once, at the press, from the pointer's x alone; moving sideways
        // later does not switch to another point.
        started.index = pressure_point_at(pointer.x, lo.x, area_w);
        started.points = points;
        drag = &started;
      }
      // Changes only the working copy, so the brush keeps its old curve while the button is held.
      if (drag != nullptr && held)
        drag->points[static_cast<std::size_t>(drag->index)] =
            dragged_pressure_percentage(drag->points, drag->index, pointer.y, hi.y, area_h);
      // A whole drag yields one brush.set on release, and none if the points ended where they
      // began.
      if (drag != nullptr && !held) {
        if (drag->points != points) pending = PendingAction{"brush.set", curve_arguments(drag->points)};
        ui::forget_widget_state(drag_id);
        drag = nullptr;
      }
    }
    if (hovered) {
      ImGui::SetTooltip("%s", curve_mode ? tr("Drag a point up or down. Double-click for linear response.").c_str()
                                         : tr("Drag the curve to adjust pressure. Double-click for linear response.")
                                               .c_str());
      ImGui::SetMouseCursor(ui::crosshair_cursor);
    }
  }
  const std::array<std::uint8_t, 3> shown = drag != nullptr ? drag->points : points;

  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImU32 line = packed(ui::rgb_word(colours.border));
  for (float f : {0.25f, 0.5f, 0.75f}) {
    draw->AddLine(ImVec2(lo.x + f * area_w, lo.y), ImVec2(lo.x + f * area_w, hi.y), line, 1.0f);
    draw->AddLine(ImVec2(lo.x, lo.y + f * area_h), ImVec2(hi.x, lo.y + f * area_h), line, 1.0f);
  }
  draw->AddRect(lo, hi, line, 0, 0, 1.0f);
  const ImU32 accent = packed(ui::rgb_word(colours.accent));
  const ImU32 band = packed(ui::rgb_word(colours.accent), 48);
  // The samples stay in widget state between frames; the update receives this frame's mode,
  // values, plot rectangle and colours together.
  PressureShape& shape = ui::widget_state<PressureShape>(ImGui::GetID("pressure-shape"));
  update_pressure_shape(shape, PressureShapeInputs{.curve_mode = curve_mode,
                                                   .points = shown,
                                                   .gamma = gamma,
                                                   .pressure_size = app.brush_mirror.pressure_size,
                                                   .pressure_opacity = app.brush_mirror.pressure_opacity,
                                                   .minimum_radius = app.brush_mirror.minimum_radius,
                                                   .minimum_opacity = brush.minimum_opacity,
                                                   .left = lo.x,
                                                   .top = lo.y,
                                                   .right = lo.x + area_w,
                                                   .bottom = hi.y,
                                                   .band_colour = band,
                                                   .line_colour = accent});
  std::array<ImVec2, pressure_shape_samples> samples;
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = ImVec2(shape.samples[k].x, shape.samples[k].y);
  // The area under the curve is filled one segment at a time, because the whole outline need not
  // be convex as ImGui's convex fill expects. Each quad reaches down to the bottom edge.
  for (std::size_t k = 0; k + 1 < samples.size(); ++k)
    draw->AddQuadFilled(samples[k], samples[k + 1], ImVec2(samples[k + 1].x, hi.y), ImVec2(samples[k].x, hi.y), band);
  draw->AddPolyline(samples.data(), static_cast<int>(samples.size()), accent, 0, 2.0f);

  // Each fact is empty unless it applies now: the dragged point, the pen's last pressure while it
  // touches, and the pointer's position across the plot while it hovers.
  const PressureMarkerFacts marker_facts{
      drag != nullptr ? std::optional<int>(drag->index) : std::nullopt,
      app.canvas.input.pen_contact ? std::optional<float>(app.canvas.input.last_pressure) : std::nullopt,
      hovered ? std::optional<float>((pointer.x - lo.x) / area_w) : std::nullopt};
  const float marker = pressure_marker_position(marker_facts);
  if (curve_mode) {
    const float radius = std::min(inset, 5.0f);
    // A dragged point stays highlighted even when the pointer strays near another; -1 matches no
    // point.
    const int hot = drag != nullptr ? drag->index : (hovered ? pressure_point_at(pointer.x, lo.x, area_w) : -1);
    for (int i = 0; i < 3; ++i) {
      // In a 200 by 100 area, the middle point at 60 percent lies 100 right of the left edge and
      // 60 above the bottom.
      const ImVec2 centre(lo.x + 0.25f * static_cast<float>(i + 1) * area_w,
                          hi.y - static_cast<float>(shown[static_cast<std::size_t>(i)]) / 100.0f * area_h);
      const float r = i == hot ? radius : 0.85f * radius;
      draw->AddCircleFilled(centre, r, accent);
      // The smaller disc in the panel's colour leaves a ring of the accent colour.
      draw->AddCircleFilled(centre, 0.55f * r, packed(ui::rgb_word(colours.panel)));
    }
  }
  draw->AddLine(ImVec2(lo.x + marker * area_w, lo.y), ImVec2(lo.x + marker * area_w, hi.y),
                packed(ui::rgb_word(colours.text_weak)), 1.0f);

  if (curve_mode) {
    static constexpr int pressures[] = {25, 50, 75};
    for (std::size_t i = 0; i < 3; ++i) {
      if (i > 0) ImGui::SameLine();
      // A first point of 10 reads "25% → 10%" where the separator is untranslated.
      const std::string readout = std::to_string(pressures[i]) + tr("% → ").str() + std::to_string(shown[i]) + "%";
      ImGui::TextUnformatted(readout.c_str());
    }
  }
  if (ImGui::Button(tr("Tapered ink"))) pending = PendingAction{"brush.pressure.taper", json::Value::object()};
  ImGui::SameLine();
  if (ImGui::Button(tr("Light hand"))) pending = PendingAction{"brush.pressure.light", json::Value::object()};
  ImGui::PopID();

  // A reset sets the mirror's gamma itself, so the local gamma, which may still hold the old
  // value, must not be written over it.
  if (reset_to_linear) {
    apply_pressure_gamma(app, 1.0f);
  } else {
    app.brush_mirror.pressure_gamma = gamma;
    push_brush_changes(app);
  }
  // Runs after the mirror has been pushed, so a curve or preset chosen in this frame is applied on
  // top of those changes.
  if (pending) run_brush_action(app, pending->action, std::move(pending->args));
}

}  // namespace tavelu::desktop
