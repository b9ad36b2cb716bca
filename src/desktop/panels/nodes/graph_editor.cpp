/*
 * Connects the general node graph editor to the compositing graph: the viewer class answers the
 * editor's calls for pins, titles, bodies, menus and wire edits. The context's `linked` flag
 * splits the behaviour. When it is set, wires cannot be removed by hand and nodes are inserted and
 * deleted within the chain; otherwise nodes and wires are edited freely. The fit of the view is
 * computed apart from the viewer and applied when the context requests it.
 */
#include "desktop/panels/nodes/graph_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/text_key.h"
#include "desktop/panels/nodes/node_body.h"
#include "desktop/panels/nodes/node_titles.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "ui/node_graph/editor.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::NodeSlots;
using ui::node_graph::OutPin;
using ui::node_graph::PinLook;
using ui::node_graph::ViewTransform;

// Supplies the heights for fitting the view. At a node width of 200 a layer counts as 224 high, or
// 304 when linked; four kinds take the height held in the context.
float node_height(const engine::NodeKind& kind, const NodesViewerContext& context) {
  if (kind.is<engine::NodeKind::Layer>())
    return context.linked ? context.node_width * 1.4f + 24.0f : context.node_width + 24.0f;
  if (kind.is<engine::NodeKind::Levels>()) return context.levels_height;
  if (kind.is<engine::NodeKind::Curves>()) return context.curves_height;
  if (kind.is<engine::NodeKind::Hsl>()) return context.hsl_height;
  if (kind.is<engine::NodeKind::Quantization>()) return context.quantization_height;
  return context.node_width + 24.0f;
}

// Every pin in the theme's selection stroke; a wire takes its output's.
ImU32 pin_fill() { return ui::widget_style().selection_stroke; }

// Lists nothing while the node types are absent. The type's id is pushed for each entry so that
// two types with the same title remain separate items.
void show_insert_filter_menu(WorkingGraph& graph, NodeIndex node, const NodesViewerContext& context) {
  if (context.node_types == nullptr) return;
  for (const auto& [id, type] : *context.node_types) {
    if (!insert_filter_offered(type)) continue;
    ImGui::PushID(id.c_str());
    if (ImGui::Selectable(translate_string(type.title).c_str())) {
      insert_filter_after(graph, node, type);
      ImGui::CloseCurrentPopup();
    }
    ImGui::PopID();
  }
}

// Holds references only, so the graph and the context have to outlive it;
// show_compositing_graph_editor builds one for each call.
class CompositingGraphViewer final : public ui::node_graph::NodeGraphViewer {
 public:
  CompositingGraphViewer(WorkingGraph& graph, NodesViewerContext& context) : graph_(graph), context_(context) {}

  std::size_t inputs(NodeIndex node) override { return compositing_node_input_count(graph_[node].kind); }
  std::size_t outputs(NodeIndex node) override { return compositing_node_output_count(graph_[node].kind); }

  void show_header(NodeIndex node) override {
    ImGui::TextUnformatted(node_header_title(graph_[node], context_).c_str());
  }
  PinLook show_input(InPin pin, std::span<const OutPin>) override {
    ImGui::TextUnformatted(tr(input_pin_label(graph_[pin.node].kind, pin.input)));
    return PinLook{pin_fill()};
  }
  PinLook show_output(OutPin, std::span<const ui::node_graph::InPin>) override {
    ImGui::TextUnformatted(tr(output_pin_label()));
    return PinLook{pin_fill()};
  }

  bool has_body(NodeIndex) override { return true; }
  void show_body(NodeIndex node) override { show_node_parameter_body(graph_, node, context_); }

  // Goes through the stack rules in both modes, unlike the removals below, which do nothing while
  // the graph is linked.
  void connect(OutPin from, InPin to, NodeSlots&) override { connect_stack_pins(context_, from, to, graph_); }
  void disconnect(OutPin from, InPin to, NodeSlots& graph) override {
    if (!context_.linked) graph.wires().erase(ui::node_graph::Wire{from, to});
  }
  void drop_input_wires(InPin pin, NodeSlots& graph) override {
    if (!context_.linked) graph.wires().drop_input(pin);
  }
  void drop_output_wires(OutPin pin, NodeSlots& graph) override {
    if (!context_.linked) graph.wires().drop_output(pin);
  }

  bool has_node_menu(NodeIndex) override { return true; }
  void show_node_menu(NodeIndex node) override {
    const engine::NodeKind& kind = graph_[node].kind;
    if (!context_.linked) {
      if (ImGui::MenuItem(compositing_text(tr_key("Delete Node")))) {
        // Nothing may use `kind` after this, as it refers to the removed node; hence the return
        // that follows.
        graph_.remove(node);
        ImGui::CloseCurrentPopup();
      }
      return;
    }
    // Kept as a value because the submenu below can insert a node into the graph that `kind`
    // refers into; the later test does not touch `kind` again.
    const bool filter = is_filter_type_kind(kind);
    if (filter || kind.is<engine::NodeKind::Layer>()) {
      if (ImGui::BeginMenu(compositing_text(tr_key("Insert Filter")))) {
        show_insert_filter_menu(graph_, node, context_);
        ImGui::EndMenu();
      }
    }
    // Only filters can be deleted from a linked graph, with the wires around them bridged; a layer
    // offers just the insertion.
    if (filter && ImGui::MenuItem(compositing_text(tr_key("Delete Node")))) {
      delete_node_bridging(graph_, node);
      ImGui::CloseCurrentPopup();
    }
  }
  bool has_graph_menu() override { return !context_.linked; }
  void show_graph_menu(ImVec2 graph_point) override { show_add_node_menu(graph_, graph_point, context_); }

  // The request is read but not cleared here, so the view is fitted again on each call while it
  // stays set. When there is nothing to fit, the present view is kept.
  void current_transform(ViewTransform& view, const NodeSlots&) override {
    if (!context_.fit_requested) return;
    const ImRect area(ImVec2(context_.area_x, context_.area_y),
                      ImVec2(context_.area_x + context_.area_width, context_.area_y + context_.area_height));
    if (auto fitted = fit_graph_view(graph_, context_, area)) view = *fitted;
  }

 private:
  WorkingGraph& graph_;
  NodesViewerContext& context_;
};

}  // namespace

void show_add_node_menu(WorkingGraph& graph, ImVec2 at, const NodesViewerContext& context) {
  if (context.node_types == nullptr) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
    ImGui::TextUnformatted(compositing_text(tr_key("Node Definition Not Loaded")));
    ImGui::PopStyleColor();
    return;
  }
  for (const auto& [id, type] : *context.node_types) {
    if (!add_node_offered(type)) continue;
    const bool enabled = add_node_enabled(type, context.backdrop_mixing);
    // Called for enabled entries too, so that EndDisabled always has its match.
    ImGui::BeginDisabled(!enabled);
    ImGui::PushID(id.c_str());
    const bool clicked = ImGui::Selectable(translate_string(type.title).c_str());
    ImGui::PopID();
    ImGui::EndDisabled();
    // Still asks about the Selectable, since closing the id and disabled scopes submits no item.
    // Disabled items do not count as hovered by default, and without the flag the reason for a
    // disabled entry would not show.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      if (enabled)
        ImGui::SetTooltip("%s", id.c_str());
      else
        ImGui::SetTooltip("%s", static_cast<const char*>(compositing_text(
                                    tr_key("Backdrop mixing requires a compatible compositor."))));
    }
    if (clicked) {
      add_node_of_type(graph, at, type);
      ImGui::CloseCurrentPopup();
    }
  }
}

// Builds the box around the nodes, then the zoom and offset that centre it in the area less 16
// points a side. The nodes' heights come from node_height, not from what was drawn.
std::optional<ViewTransform> fit_graph_view(const WorkingGraph& graph, const NodesViewerContext& context, ImRect area) {
  // The limits start inverted, so the first node replaces them, and without nodes they stay
  // infinite.
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -min_x, max_y = -min_x;
  const auto take = [](float& low, float& high, float from, float to) {
    // A NaN edge is left out, so it cannot spoil the box made by the other nodes.
    if (!std::isnan(from)) low = std::min(low, from);
    if (!std::isnan(to)) high = std::max(high, to);
  };
  for (const NodeIndex slot : graph.indexes()) {
    const ImVec2 at = graph.placement(slot).position;
    take(min_x, max_x, at.x, at.x + context.node_width + 24.0f);
    take(min_y, max_y, at.y, at.y + node_height(graph[slot].kind, context));
  }
  // Catches the empty graph as well as a node at an infinite place.
  if (!std::isfinite(min_x) || !std::isfinite(max_x) || !std::isfinite(min_y) || !std::isfinite(max_y))
    return std::nullopt;
  const ImRect target(ImVec2(area.Min.x + 16, area.Min.y + 16), ImVec2(area.Max.x - 16, area.Max.y - 16));
  const float width_ratio = target.GetWidth() / (max_x - min_x);
  const float height_ratio = target.GetHeight() / (max_y - min_y);
  // The tighter side decides: a box of 1000 by 500 in a target of 800 by 600 gives 0.8 and 1.2, so
  // 0.8. A NaN ratio, as from 0 / 0, is passed over.
  float zoom = std::isnan(height_ratio) ? width_ratio : std::min(width_ratio, height_ratio);
  // NaN has to be replaced first, as std::clamp would let it through. A small graph is not
  // enlarged beyond 1, and an area narrower than its margins, whose ratio is negative, ends at
  // 0.2.
  zoom = std::clamp(std::isnan(zoom) ? 1.0f : zoom, 0.2f, 1.0f);
  const ImVec2 centre((target.Min.x + target.Max.x) / 2, (target.Min.y + target.Max.y) / 2);
  const ImVec2 box_centre((min_x + max_x) / 2, (min_y + max_y) / 2);
  // The offset puts the box's centre on the target's. In the example above, with area and box both
  // starting at (0, 0), the centres are (416, 316) and (500, 250), which gives an offset of (16,
  // 116).
  return ViewTransform{ImVec2(centre.x - zoom * box_centre.x, centre.y - zoom * box_centre.y), zoom};
}

void show_compositing_graph_editor(ImGuiID id, WorkingGraph& graph, NodesViewerContext& context) {
  CompositingGraphViewer viewer(graph, context);
  ui::node_graph::show_node_graph(id, graph, viewer);
}

}  // namespace tavelu::desktop::nodes
