/*
 * Each call takes the editor's state out of the shared ring, draws the editor from it and puts it
 * back last, so an early return in between would lose the selection, the drag and the cached
 * preview. The plot is a single invisible button: the mouse is read against it first, then the
 * preview is refreshed, then the result is painted. A plot edit therefore shows in the same frame,
 * while edits from the fields and buttons below it show in the next. Point edits go through the
 * model's functions, which keep the limits on count and order.
 */
#include "desktop/panels/nodes/curves_editor.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/editor_width.h"
#include "desktop/panels/nodes/histogram/histogram_record.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

// Indexed by the channel number, so the order has to match the cases of curve_of_channel.
const char* const channel_names[] = {tr_key("Master RGB"), tr_key("Red"), tr_key("Green"), tr_key("Blue")};

// Maps between curve units (0 to 255) and the screen, with output growing upwards while screen y
// grows downwards. With `inner` from (10, 10) to (265, 265), input 128 lies at x 138 and output
// 255 at y 10.
struct Plot {
  ImRect inner;
  ImVec2 at(int input, int output) const {
    return ImVec2(inner.Min.x + static_cast<float>(input) * inner.GetWidth() / 255.0f,
                  inner.Max.y - static_cast<float>(output) * inner.GetHeight() / 255.0f);
  }
  static int unit(float value) {
    // std::lround has no defined result for NaN or infinity, so these become 0 before the
    // rounding. Positions beyond the plot clamp to its edge: 1.2 gives 306, then 255.
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(std::lround(value * 255.0f)), 0, 255);
  }
  int input_at(float x) const { return unit((x - inner.Min.x) / inner.GetWidth()); }
  int output_at(float y) const { return unit((inner.Max.y - y) / inner.GetHeight()); }
};

void end_drag(CurvesEditorState& state) { state.dragging = false; }

// Reads the mouse against the last submitted item, so it has to follow the plot's invisible button
// with no other item in between. It submits none itself, which lets the caller go on asking about
// the same button.
void plot_interaction(CurvesEditorState& state, engine::Curve& curve, const Plot& plot, float control_height) {
  const bool hovered = ImGui::IsItemHovered();
  const bool active = ImGui::IsItemActive();
  // An invalid curve takes no plot edits, because adding and moving points rely on sorted inputs.
  // The drag still ends here once the left button is up, as the code below is not reached.
  if (!curve_valid(curve) || !(hovered || active)) {
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) end_drag(state);
    return;
  }
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  std::vector<std::pair<float, float>> screen;
  screen.reserve(curve.points.size());
  for (const engine::CurvePoint& point : curve.points) {
    const ImVec2 p = plot.at(point.input, point.output);
    screen.emplace_back(p.x, p.y);
  }
  const auto nearest = nearest_point(screen, mouse.x, mouse.y);
  // The grab radius scales with the controls: a control height of 20 gives 7 pixels, one of 10
  // would give 3.5 and is raised to 5. It is compared squared, 49 for 7 pixels.
  const float reach = std::max(0.35f * control_height, 5.0f);
  const bool hit = nearest && nearest->distance_squared <= reach * reach;
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hovered) {
    // A press away from the points clears the flag, so moving the mouse afterwards drags nothing.
    state.dragging = hit;
    if (hit) {
      state.drag_index = nearest->index;
      state.selected = nearest->index;
    }
  } else if (state.dragging && active && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    // The index taken at the press stays right for the whole drag, since a move holds the point
    // between its neighbours and never reorders the list.
    move_curve_point(curve, state.drag_index, plot.input_at(mouse.x), plot.output_at(mouse.y));
  }
  // A click is a release on the plot of a press that stayed put; a press
  // that dragged off every point adds nothing.
  const ImGuiIO& io = ImGui::GetIO();
  const auto clicked = [&](ImGuiMouseButton button) {
    return ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(button) && hovered &&
           io.MouseDragMaxDistanceSqr[button] < io.MouseDragThreshold * io.MouseDragThreshold;
  };
  if (clicked(ImGuiMouseButton_Left)) {
    // A click within reach of a point selects it; elsewhere it adds one. add_curve_point gives
    // nothing on a full curve or a taken input, and the selection then stays.
    if (hit) {
      state.selected = nearest->index;
    } else if (auto added = add_curve_point(curve, static_cast<std::uint8_t>(plot.input_at(mouse.x)),
                                            static_cast<std::uint8_t>(plot.output_at(mouse.y)))) {
      state.selected = *added;
    }
  }
  if (clicked(ImGuiMouseButton_Right) && hit) {
    if (auto selected = remove_curve_point(curve, nearest->index)) {
      state.selected = *selected;
      // Removal shifts the indexes after the removed point, so a kept drag_index could name
      // another point.
      end_drag(state);
    }
  }
  // Ends the drag after the release was handled above, for the frames that did not return early.
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) end_drag(state);
}

// Paints from back to front: background, histogram, grid, diagonal, curve, points. A changed order
// would hide the earlier layers' details under later ones.
void paint_plot(const CurvesEditorState& state, const engine::Curve& curve, const ImRect& frame, const Plot& plot,
                float control_height, const HistogramResult* histogram) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImU32 deepest = ImGui::GetColorU32(ImGuiCol_FrameBg);
  const ImU32 selection = ui::widget_style().selection_stroke;
  draw->AddRectFilled(frame.Min, frame.Max, deepest, style.FrameRounding);
  if (histogram != nullptr)
    draw_histogram_underlay(*draw, plot.inner.Min, plot.inner.Max,
                            histogram->bins[histogram_channel_of(state.channel)]);
  const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Border);
  // Five lines each way, at 0, 25, 50, 75 and 100 %, so the outer ones frame the plot.
  for (int k = 0; k <= 4; ++k) {
    const float x = plot.inner.Min.x + plot.inner.GetWidth() * static_cast<float>(k) / 4.0f;
    const float y = plot.inner.Min.y + plot.inner.GetHeight() * static_cast<float>(k) / 4.0f;
    draw->AddLine(ImVec2(x, plot.inner.Min.y), ImVec2(x, plot.inner.Max.y), grid);
    draw->AddLine(ImVec2(plot.inner.Min.x, y), ImVec2(plot.inner.Max.x, y), grid);
  }
  // The diagonal where output equals input, as a reference for the curve.
  draw->AddLine(ImVec2(plot.inner.Min.x, plot.inner.Max.y), ImVec2(plot.inner.Max.x, plot.inner.Min.y),
                ui::weak_text_colour(), 1.0f);
  // The cached table is drawn only while it belongs to the present points and interpolation. When
  // the refresh was skipped after an edit, the points and grid remain but no outdated curve shows.
  if (state.preview && state.preview->points == curve.points && state.preview->interpolation == curve.interpolation) {
    if (const auto* table = std::get_if<std::array<std::uint8_t, 256>>(&state.preview->outcome)) {
      ImVec2 line[256];
      for (int i = 0; i < 256; ++i) line[i] = plot.at(i, (*table)[static_cast<std::size_t>(i)]);
      draw->AddPolyline(line, 256, selection, ImDrawFlags_None, 1.5f);
    }
  }
  const float radius = std::max(0.12f * control_height, 2.0f);
  for (std::size_t k = 0; k < curve.points.size(); ++k) {
    const ImVec2 p = plot.at(curve.points[k].input, curve.points[k].output);
    // A disc one pixel larger in the background colour sets the point off from the lines behind
    // it.
    draw->AddCircleFilled(p, radius + 1.0f, deepest);
    draw->AddCircleFilled(p, radius, k == state.selected ? selection : ImGui::GetColorU32(ImGuiCol_Text));
  }
}

void point_fields(CurvesEditorState& state, engine::Curve& curve) {
  // Also covers an empty curve, where the selection is 0 and there is no point to read.
  if (state.selected >= curve.points.size()) return;
  int input = curve.points[state.selected].input;
  int output = curve.points[state.selected].output;
  const float width = editor_available_width();
  ImGui::TextUnformatted(compositing_text(tr_key("Input")));
  ImGui::SetNextItemWidth(width);
  bool changed = ImGui::DragInt("##input", &input, 0.25f, 0, 255, "%d", ImGuiSliderFlags_AlwaysClamp);
  ImGui::TextUnformatted(compositing_text(tr_key("Output")));
  ImGui::SetNextItemWidth(width);
  changed |= ImGui::DragInt("##output", &output, 0.25f, 0, 255, "%d", ImGuiSliderFlags_AlwaysClamp);
  // Both fields go through the same move as a drag, so an input typed as 200 before a neighbour at
  // 180 ends at 179. On an invalid curve the fields show but change nothing.
  if (changed && curve_valid(curve)) move_curve_point(curve, state.selected, input, output);
}

}  // namespace

CurvesEditorStateRing& curves_editor_states() {
  return ui::widget_state<CurvesEditorStateRing>(ImHashStr("tavelu.curves-editor-states"));
}

void show_curves_editor(ImGuiID id, engine::Curves& curves, const engine::NativeBackend* backend, bool drawing,
                        const HistogramResult* histogram) {
  // The id is pushed as it is, not hashed with the enclosing ids, so the key below depends on `id`
  // alone and the state follows the editor wherever it is drawn.
  ImGui::PushOverrideID(id);
  const std::uint64_t key = ImGui::GetID("curves");
  CurvesEditorState state = curves_editor_states().take(key);
  const float control_height = ImGui::GetFrameHeight();
  const float width = editor_available_width();

  ImGui::TextUnformatted(compositing_text(tr_key("Channel")));
  ImGui::SetNextItemWidth(width);
  // Keeps the index within the four names before it is used.
  state.channel = std::min<std::uint32_t>(state.channel, 3);
  if (ImGui::BeginCombo("##channel", compositing_text(channel_names[state.channel]))) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      // Choosing the current channel again keeps its selection. A real change resets selection and
      // drag, since their indexes belong to the former curve.
      if (ImGui::Selectable(compositing_text(channel_names[k]), k == state.channel) && k != state.channel) {
        state.channel = k;
        state.selected = 0;
        end_drag(state);
      }
    }
    ImGui::EndCombo();
  }
  engine::Curve& curve = curve_of_channel(curves, state.channel);
  // The curve may hold fewer points than when the selection was stored: a kept 5 on a curve of
  // three points becomes 2. The empty case is apart because size() - 1 would wrap around.
  state.selected = std::min(state.selected, curve.points.empty() ? std::size_t{0} : curve.points.size() - 1);

  ImGui::TextUnformatted(compositing_text(tr_key("Interpolation")));
  ImGui::SetNextItemWidth(width);
  const bool smooth = curve.interpolation == engine::CurveInterpolation::smooth;
  if (ImGui::BeginCombo("##interpolation",
                        smooth ? compositing_text(tr_key("Smooth Curve")) : compositing_text(tr_key("Linear")))) {
    if (ImGui::Selectable(compositing_text(tr_key("Linear")), !smooth))
      curve.interpolation = engine::CurveInterpolation::linear;
    if (ImGui::Selectable(compositing_text(tr_key("Smooth Curve")), smooth))
      curve.interpolation = engine::CurveInterpolation::smooth;
    ImGui::EndCombo();
  }
  // The gap is rounded to 1/32 of a point: a spacing of 4.3 becomes 138/32, or 4.3125.
  ImGui::Dummy(ImVec2(0.0f, std::round(ImGui::GetStyle().ItemSpacing.y * 32.0f) / 32.0f));

  // Eight control heights, but no taller than wide: at control height 20 a width of 300 gives 160
  // and a width of 120 gives 120. The minimum of 1 matters because InvisibleButton asserts on a
  // zero size.
  const float plot_height = std::max(std::min(8.0f * control_height, width), 1.0f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImRect frame(origin, ImVec2(origin.x + width, origin.y + plot_height));
  // The margin keeps edge points inside the frame. Its caps of a tenth leave at least 80 % of each
  // side to the inner rectangle, so Plot never divides by zero.
  const float margin = std::min({0.18f * control_height, 0.1f * width, 0.1f * plot_height});
  Plot plot{ImRect(ImVec2(frame.Min.x + margin, frame.Min.y + margin), ImVec2(frame.Max.x - margin, frame.Max.y - margin))};
  ImGui::InvisibleButton("##plot", frame.GetSize(), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  plot_interaction(state, curve, plot, control_height);
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(state.dragging ? ImGuiMouseCursor_Hand : ui::crosshair_cursor);
  // Out of view, neither the backend is asked nor anything painted; the layout is unaffected
  // because the button has already taken its space.
  if (ImGui::IsRectVisible(frame.Min, frame.Max)) {
    if (!drawing && curve_valid(curve)) refresh_curve_preview(state.preview, curve, backend);
    paint_plot(state, curve, frame, plot, control_height, histogram);
  }
  if (histogram != nullptr) show_histogram_caption(*histogram);

  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextUnformatted(tr_format("Control Points {}/32", {curve.points.size()}).c_str());
  ImGui::PopStyleColor();
  point_fields(state, curve);

  ImGui::BeginDisabled(curve.points.size() <= 2);
  if (ImGui::Button(compositing_text(tr_key("Remove Point")))) {
    if (auto selected = remove_curve_point(curve, state.selected)) state.selected = *selected;
  }
  ImGui::EndDisabled();
  ImGui::BeginDisabled(curve_is_default(curve));
  if (ImGui::Button(compositing_text(tr_key("Reset Curve")))) {
    curve = engine::Curve{};
    state.selected = 0;
    end_drag(state);
  }
  ImGui::EndDisabled();

  // One message at most, the invalid curve first: its preview is not refreshed, so a failure kept
  // from earlier points would say nothing about it.
  if (!curve_valid(curve)) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    push_editor_text_wrap();
    ImGui::TextUnformatted(compositing_text(tr_key("Invalid Control Points")));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  } else if (drawing) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
    push_editor_text_wrap();
    ImGui::TextUnformatted(compositing_text(tr_key("Curve preview pauses while drawing.")));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  } else if (state.preview) {
    if (const auto* failure = std::get_if<std::string>(&state.preview->outcome)) {
      ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
      ImGui::TextUnformatted(compositing_text(tr_key("Curve Preview Unavailable")));
      ImGui::PopStyleColor();
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", failure->c_str());
    }
  }
  ImGui::BeginDisabled(curves_are_default(curves));
  if (ImGui::Button(compositing_text(tr_key("Reset All Curves")))) {
    // `curve` still refers to a member of `curves` after the assignment, now with default points,
    // so the selection and drag are reset with it.
    curves = engine::default_curves();
    state.selected = 0;
    end_drag(state);
  }
  ImGui::EndDisabled();
  push_editor_text_wrap();
  ImGui::TextUnformatted(compositing_text(tr_key("Click to add a point. Drag to move. Right-click to remove.")));
  ImGui::PopTextWrapPos();

  curves_editor_states().put(key, std::move(state));
  ImGui::PopID();
}

}  // namespace tavelu::desktop::nodes
