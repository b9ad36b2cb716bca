/*
 * Draws the composition page and keeps its node graph current. One call refreshes the state if
 * needed, draws the header and warnings, runs the node-graph widget through CompositionViewer, and
 * then records the drawn node sizes to separate overlapping nodes. A stored error ends the call
 * before the widget. The order matters: the fit flag is cleared after the widget has had the
 * chance to act on it, and sizes can be read only after drawing.
 */
#include "desktop/panels/nodes/composition/composition_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/nodes/composition/composition_nodes.h"
#include "desktop/panels/nodes/panel_text.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "engine/document/document.h"
#include "ui/node_graph/editor.h"
#include "windowing/window_system.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::NodeSlots;
using ui::node_graph::OutPin;
using ui::node_graph::PinLook;
using ui::node_graph::ViewTransform;

// Every pin in the theme's selection stroke; a wire takes its output's.
ImU32 pin_fill() { return ui::widget_style().selection_stroke; }
ImU32 error_colour() { return IM_COL32(235, 87, 87, 255); }

// The text goes through "%s", so a percent sign in an error message is printed and not taken as a
// format. The colour push and pop must stay paired.
void coloured_line(ImU32 colour, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// Adapts the state to the widget's callbacks. It holds references to the state and the inputs, so
// it must not outlive the call that made it; the area is a copy.
class CompositionViewer final : public ui::node_graph::NodeGraphViewer {
 public:
  CompositionViewer(CompositionViewState& state, const CompositionViewInputs& inputs, ImRect area)
      : state_(state), inputs_(inputs), area_(area) {}

  std::size_t inputs(NodeIndex node) override { return compositing_node_input_count(graph()[node].kind); }
  std::size_t outputs(NodeIndex node) override { return compositing_node_output_count(graph()[node].kind); }
  void show_header(NodeIndex node) override {
    ImGui::TextUnformatted(composition_node_title(graph()[node], state_.entries, *inputs_.document).c_str());
  }
  PinLook show_input(InPin pin, std::span<const OutPin>) override {
    ImGui::TextUnformatted(tr(composition_input_pin_label(graph()[pin.node].kind, pin.input)));
    return PinLook{pin_fill()};
  }
  PinLook show_output(OutPin pin, std::span<const InPin>) override {
    ImGui::TextUnformatted(tr(composition_output_pin_label(graph()[pin.node].kind)));
    return PinLook{pin_fill()};
  }
  bool has_body(NodeIndex) override { return true; }
  void show_body(NodeIndex node) override {
    // The body is the node width wide, whatever its lines hold.
    ImGui::Dummy(ImVec2(ui::scaled(inputs_.node_width), 0.0f));
    // The wrap position is local to the window and so starts from the cursor. It matches the width
    // of the dummy above, which keeps long lines from widening the node.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ui::scaled(inputs_.node_width));
    for (const CompositionBodyLine& line : composition_node_body(graph()[node], state_.entries, *inputs_.document)) {
      if (line.weak) ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
      ImGui::TextUnformatted(line.text.c_str());
      if (line.weak) ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
  }
  // Read-only: no connection is made here.
  void connect(OutPin, InPin, NodeSlots&) override {}
  // Leaves the view as it was unless a fit was requested, and also when there is nothing to fit,
  // such as an empty graph.
  void current_transform(ViewTransform& view, const NodeSlots&) override {
    if (!state_.fit_requested) return;
    if (auto fitted = fit_composition_view(graph(), inputs_.node_width, area_)) view = *fitted;
  }

 private:
  CompositionGraph& graph() { return state_.view_graph; }
  CompositionViewState& state_;
  const CompositionViewInputs& inputs_;
  ImRect area_;
};

// The sizes the nodes were drawn at; in the frame after a refresh, once
// each was drawn, the nodes that overlap are moved apart by them.
void settle_composition_nodes(CompositionViewState& state, ImGuiID id, const CompositionViewInputs& inputs) {
  // Must follow the drawing of the widget with the same id, since the frames are looked up by it.
  const std::vector<ui::node_graph::DrawnFrame> frames = ui::node_graph::node_graph_frames(id);
  // A frame whose slot is not in the current graph is ignored. Sizes are stored by node id, not by
  // slot, so they can still be found after a refresh builds a new graph.
  for (const ui::node_graph::DrawnFrame& frame : frames)
    if (state.view_graph.contains(frame.node)) state.node_sizes[state.view_graph[frame.node].id] = frame.size;
  const std::vector<NodeIndex> slots = state.view_graph.indexes();
  // Waits until there are at least as many frames as nodes, so that nodes are not moved on the
  // strength of sizes still unknown. The flag is cleared first, which limits this to one pass per
  // refresh.
  if (!state.settle_pending || frames.size() < slots.size()) return;
  state.settle_pending = false;
  std::vector<NodePlacing> placing;
  for (const NodeIndex slot : slots) {
    const ImVec2 at = state.view_graph.placement(slot).position;
    // The current position serves as both the kept and the computed place: nodes that do not
    // overlap stay put, and one that does moves down from where it stands.
    placing.push_back(NodePlacing{at, at, state.node_sizes[state.view_graph[slot].id]});
  }
  const std::vector<ImVec2> places = place_composition_nodes(placing, inputs.control_height / 2);
  bool moved = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // A reference into the view graph, so the assignment below moves the node. The engine node's
    // own copy of the position is updated with it to keep the two equal.
    ImVec2& at = state.view_graph.placement(slots[i]).position;
    if (at.x == places[i].x && at.y == places[i].y) continue;
    at = places[i];
    state.view_graph[slots[i]].position = {places[i].x, places[i].y};
    moved = true;
  }
  // The nodes were already drawn at their old places in this frame, so another one is needed to
  // show the move. The callback may be unset.
  if (moved && inputs.redraw) inputs.redraw();
}

}  // namespace

// Finds the pan and zoom that show all nodes inside the area. It needs positions but no measured
// sizes, so it also works before the first drawing.
std::optional<ViewTransform> fit_composition_view(const CompositionGraph& graph, float node_width, ImRect area) {
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -min_x, max_y = -min_x;
  // Each node counts as a square of this side, whatever its real height.
  const float side = node_width + 24.0f;
  for (const NodeIndex slot : graph.indexes()) {
    const ImVec2 at = graph.placement(slot).position;
    min_x = std::min(min_x, at.x);
    min_y = std::min(min_y, at.y);
    max_x = std::max(max_x, at.x + side);
    max_y = std::max(max_y, at.y + side);
  }
  // With no nodes the bounds are still infinite, which gives no transform; a non-finite position
  // that reaches the bounds does the same.
  if (!std::isfinite(min_x) || !std::isfinite(max_x) || !std::isfinite(min_y) || !std::isfinite(max_y))
    return std::nullopt;
  const ImRect target(ImVec2(area.Min.x + 16, area.Min.y + 16), ImVec2(area.Max.x - 16, area.Max.y - 16));
  // The tighter axis decides. With a side of 180 and nodes at x 0 and 720 the box is 900 by 180;
  // in a 500 by 400 area the target is 468 by 368, so the zoom is min(0.52, 2.04) = 0.52.
  float zoom = std::min(target.GetWidth() / (max_x - min_x), target.GetHeight() / (max_y - min_y));
  // The upper limit of 1 means a small graph is centred but not enlarged.
  zoom = std::clamp(std::isfinite(zoom) ? zoom : 1.0f, 0.05f, 1.0f);
  const ImVec2 centre((target.Min.x + target.Max.x) / 2, (target.Min.y + target.Max.y) / 2);
  const ImVec2 box_centre((min_x + max_x) / 2, (min_y + max_y) / 2);
  // A graph point p lands at zoom * p plus the offset. In the example, with the area starting at x
  // 0, the offset is 250 - 0.52 * 450 = 16, so the left node begins right at the margin.
  return ViewTransform{ImVec2(centre.x - zoom * box_centre.x, centre.y - zoom * box_centre.y), zoom};
}

void show_composition_view(CompositionViewState& state, const CompositionViewInputs& inputs,
                           const CompositionQuery& query) {
  const engine::Document& document = *inputs.document;
  if (composition_needs_refresh(state, document))
    refresh_composition_view(state, document, query, inputs.control_height);

  show_actual_composition_header(state.fit_requested);
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", static_cast<const char*>(
                               compositing_text(tr_key("Groups and layer filters are shown as they are composed. Edit "
                                                       "layer filters in Layer Filters; edit groups in Layers."))));
  ImGui::PopStyleColor();
  const ImU32 warning = ui::widget_style().warning_text;
  // Without groups or adjustment layers the missing renderer support makes no difference to the
  // page, so no warning is shown.
  if (!state.renderer_transparent && !state.entries.empty())
    coloured_line(warning, std::string(compositing_text(tr_key("Group rendering requires a compatible compositor."))));
  const bool pass_through = std::any_of(state.entries.begin(), state.entries.end(), [](const auto& entry) {
    return entry.second.compositing == EntryCompositing::pass_through;
  });
  if (!state.renderer_mix && pass_through)
    coloured_line(warning, std::string(compositing_text(tr_key("Pass Through requires a compatible compositor."))));
  if (document.display.render_error) coloured_line(error_colour(), translate_string(*document.display.render_error));
  // The return skips the widget and the reset of the fit flag, so a pending fit waits for the next
  // successful refresh.
  if (!state.error.empty()) {
    coloured_line(error_colour(), translate_string(state.error));
    return;
  }

  // Measured after the texts and warnings above, so the fit uses the room that is really left.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 available = ImGui::GetContentRegionAvail();
  CompositionViewer viewer(state, inputs, ImRect(at, ImVec2(at.x + available.x, at.y + available.y)));
  ImGui::PushID("effective-composition");
  // The document's identity is mixed into the id, so the view the widget keeps under it belongs to
  // one document and is not carried over to another.
  const ImGuiID id = ImGui::GetID(static_cast<const void*>(nullptr)) ^
                     static_cast<ImGuiID>(document.identity * 0x9E3779B1u);
  ImGui::PopID();
  state.widget_id = id;
  ui::node_graph::show_node_graph(id, state.view_graph, viewer);
  state.fit_requested = false;
  settle_composition_nodes(state, id, inputs);
}

void show_composition_view(CompositionViewState& state, App& app) {
  CompositionViewInputs inputs;
  inputs.document = &app.session().document;
  // At font size 13 a node is 156 wide, and fit_composition_view counts it as 180.
  inputs.node_width = 12.0f * app.settings.ui.font_size;
  inputs.control_height = app.settings.ui.control_height;
  inputs.redraw = [&app] { app.environment.main_window.repaints().request_repaint(); };
  // Called only when a refresh is due, not on each frame.
  show_composition_view(state, inputs, [&app](const Action& action) {
    return application::execute_action(app.session(), action, true);
  });
}

}  // namespace tavelu::desktop::nodes
