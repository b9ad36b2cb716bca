/*
 * Applies edits to the working graph: wiring pins, creating nodes from a descriptor, splicing
 * filters in, deleting with a bridge, and arranging the linked stack. New nodes all pass through
 * one insertion function, which enforces the node limit and hands out graph ids. Edits that can be
 * refused are checked before any wire or position changes, so a refusal leaves the graph as it
 * was. Arranging works on a separate engine graph and copies only positions back, matched by graph
 * id.
 */
#include "desktop/panels/nodes/stack_rules.h"

#include <algorithm>
#include <set>
#include <vector>

#include "desktop/panels/nodes/working_graph.h"
#include "engine/forms/compositing_graph.h"
#include "engine/graph/linked_graph.h"

namespace tavelu::desktop::nodes {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

std::uint32_t compositing_node_input_count(const engine::NodeKind& kind) {
  return engine::node_kind_input_count(kind.tag());
}

// Output is the end of a graph and feeds nothing; the other kinds have the single output 0 that
// the splice and bridge functions below rely on.
std::uint32_t compositing_node_output_count(const engine::NodeKind& kind) {
  return kind.is<engine::NodeKind::Output>() ? 0 : 1;
}

bool is_filter_type_kind(const engine::NodeKind& kind) {
  return kind.is<engine::NodeKind::Filter>() || kind.is<engine::NodeKind::Levels>() ||
         kind.is<engine::NodeKind::Curves>() || kind.is<engine::NodeKind::Hsl>() ||
         kind.is<engine::NodeKind::Quantization>();
}

void connect_stack_pins(NodesViewerContext& context, OutPin from, InPin to, WorkingGraph& graph) {
  if (context.linked) {
    context.message = std::string(linked_rewire_message);
    return;
  }
  // A wire closes a loop when its target already leads to its source: with A to B to C in place, C
  // to A is refused.
  if (graph.wires().leads(to.node, from.node)) {
    context.message = std::string(cycle_message);
    return;
  }
  // An input holds one wire, so the old one goes first, and only after both refusals have been
  // passed.
  graph.wires().drop_input(to);
  graph.wires().insert(Wire{from, to});
}

std::optional<NodeIndex> insert_widget_node(WorkingGraph& graph, ImVec2 at, engine::Node node) {
  if (graph.size() >= max_widget_nodes) return std::nullopt;
  std::set<std::uint32_t> used;
  for (const NodeIndex slot : graph.indexes()) used.insert(graph[slot].id);
  // Ids freed by deleted nodes are used again: with 0, 1 and 3 taken, the new node gets 2. The id
  // the caller put in the node is overwritten.
  std::uint32_t id = 0;
  while (used.contains(id)) ++id;
  node.id = id;
  // The position is held twice, in the node and in the slot's placement, and both start out equal.
  node.position = {at.x, at.y};
  return graph.insert(at, std::move(node), true);
}

const std::string* image_operation(const plugins::NodeTypeDescriptor& type) {
  const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
  return image != nullptr ? &image->operation : nullptr;
}

std::optional<engine::NodeKind> node_kind_of_type(const plugins::NodeTypeDescriptor& type) {
  const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
  if (image == nullptr) return std::nullopt;
  // Null defaults stand for no parameters; any other value that is not an object yields no kind.
  json::Value parameters = image->defaults.is_null() ? json::Value::object() : image->defaults;
  if (!parameters.is_object()) return std::nullopt;
  // Written after the defaults are copied, so the binding's operation wins over a "kind" they may
  // contain.
  parameters["kind"] = image->operation;
  auto kind = engine::read_value<engine::NodeKind>(parameters);
  if (!kind.ok()) return std::nullopt;
  return std::move(kind.value());
}

bool add_node_offered(const plugins::NodeTypeDescriptor& type) { return image_operation(type) != nullptr; }

// Only a mix can be disabled here. A type without an image binding also comes out enabled, so this
// does not replace the check of whether the type is offered.
bool add_node_enabled(const plugins::NodeTypeDescriptor& type, bool backdrop_mixing) {
  const std::string* operation = image_operation(type);
  return backdrop_mixing || operation == nullptr || *operation != "mix";
}

bool insert_filter_offered(const plugins::NodeTypeDescriptor& type) {
  const std::string* operation = image_operation(type);
  if (operation == nullptr) return false;
  return *operation == "hsl" || *operation == "quantization" || *operation == "filter" || *operation == "levels" ||
         *operation == "curves";
}

std::optional<NodeIndex> add_node_of_type(WorkingGraph& graph, ImVec2 at, const plugins::NodeTypeDescriptor& type) {
  // Checked here as well as on insertion, which spares reading the defaults when the graph is
  // full.
  if (graph.size() >= max_widget_nodes) return std::nullopt;
  auto kind = node_kind_of_type(type);
  if (!kind) return std::nullopt;
  // The id 0 is a placeholder that the insertion replaces.
  return insert_widget_node(graph, at, engine::Node{type.id, 0, {}, std::move(*kind)});
}

std::optional<NodeIndex> insert_filter_after(WorkingGraph& graph, NodeIndex node, const plugins::NodeTypeDescriptor& type) {
  if (!graph.contains(node)) return std::nullopt;
  const ImVec2 base = graph.placement(node).position;
  // Inserted before any wire is touched, so a full graph or an unreadable type leaves the existing
  // connections in place.
  const auto filter = add_node_of_type(graph, ImVec2(base.x + insert_filter_step, base.y), type);
  if (!filter) return std::nullopt;
  const OutPin source{node, 0};
  // Taken before the drop, which would otherwise lose them. With A feeding B and C, filter F ends
  // up fed by A and feeding B and C.
  const std::vector<InPin> targets = graph.wires().targets_of(source);
  graph.wires().drop_output(source);
  for (const InPin& target : targets) graph.wires().insert(Wire{OutPin{*filter, 0}, target});
  graph.wires().insert(Wire{source, InPin{*filter, 0}});
  return filter;
}

void delete_node_bridging(WorkingGraph& graph, NodeIndex node) {
  if (!graph.contains(node)) return;
  // Both ends are read while the node still exists. If nothing fed input 0, there is nothing to
  // bridge and the targets stay unconnected.
  const std::vector<OutPin> sources = graph.wires().sources_of(InPin{node, 0});
  const std::vector<InPin> targets = graph.wires().targets_of(OutPin{node, 0});
  graph.remove(node);
  for (const OutPin& source : sources)
    for (const InPin& target : targets) graph.wires().insert(Wire{source, target});
}

namespace {

// The new places of the distinct coordinates `places` (ascending): each
// keeps its step from the one before, or stands as far beyond it as the
// largest `extent` at that one and the gap ask.
std::map<float, float> spread_places(const std::map<float, float>& extents) {
  std::map<float, float> moved;
  float previous_from = 0, previous_to = 0, previous_extent = 0;
  bool first = true;
  for (const auto& [from, extent] : extents) {
    // The first place stays put. For places 0, 260 and 520 with extents 300, 100 and 100, the
    // second moves to 0 + 300 + 24 = 324 and the third keeps its step of 260, landing at 584.
    const float to = first ? from
                           : std::max(previous_to + (from - previous_from),
                                      previous_to + previous_extent + arranged_stack_gap);
    moved[from] = to;
    previous_from = from;
    previous_to = to;
    previous_extent = extent;
    first = false;
  }
  return moved;
}

}  // namespace

// Nodes with exactly equal x form a column and those with equal y a row, so alignment survives the
// spreading. Each column counts its widest node and each row its tallest; a node without a known
// size counts as 0 by 0.
void spread_arranged_stack(engine::Graph& graph, const std::map<std::uint32_t, ImVec2>& sizes) {
  std::map<float, float> widths, heights;
  for (const engine::Node& node : graph.nodes) {
    const auto size = sizes.find(node.id);
    const ImVec2 extent = size != sizes.end() ? size->second : ImVec2(0, 0);
    widths[node.position.x] = std::max(widths[node.position.x], extent.x);
    heights[node.position.y] = std::max(heights[node.position.y], extent.y);
  }
  const std::map<float, float> columns = spread_places(widths);
  const std::map<float, float> rows = spread_places(heights);
  // Every coordinate was entered as a key in the loop above, so both lookups find their entry.
  for (engine::Node& node : graph.nodes) node.position = {columns.at(node.position.x), rows.at(node.position.y)};
}

bool arrange_working_stack(NodesTabState& state, std::uint64_t layer_count,
                           const std::map<std::uint32_t, ImVec2>& sizes) {
  // A graph built from the widget is arranged first, so returning early on failure leaves the
  // widget as it was.
  engine::Graph working = working_graph_from_widget(state);
  if (!engine::arrange_linked_graph(working, layer_count).ok()) return false;
  spread_arranged_stack(working, sizes);
  for (const NodeIndex slot : state.widget.indexes()) {
    for (const engine::Node& node : working.nodes) {
      // Slot indexes and graph ids are separate numberings, so nodes are paired by id.
      if (node.id != state.widget[slot].id) continue;
      // Placement and node position are updated together to keep the two copies equal.
      state.widget.placement(slot).position = ImVec2(node.position.x, node.position.y);
      state.widget[slot].position = node.position;
    }
  }
  return true;
}

}  // namespace tavelu::desktop::nodes
