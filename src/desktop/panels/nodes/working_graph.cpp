/*
 * Carries a node graph between the document's engine form and the widget the nodes tab edits.
 * load_working_graph fills the widget from a clone of the source graph or from the default linked
 * stack, then reads the widget back through working_graph_from_widget and keeps that result, with
 * and without node positions, as the baselines in the state. Edges name node ids while wires name
 * widget slots, so the load translates ids to slots and the read-back translates slots to ids.
 * Missing parameter defaults are filled in before a node enters the widget, so the baselines
 * already contain them.
 */
#include "desktop/panels/nodes/working_graph.h"

#include <string>

#include "application/workflows/node_descriptors.h"
#include "engine/forms/compositing_graph.h"
#include "engine/graph/default_graph.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::desktop::nodes {
namespace {

// The registered type a node without a label is made of, when its
// parameters satisfy the type's schema as graph.set checks them (without
// the "kind" member, which no image type's schema holds).
std::optional<std::string> label_for(const engine::NodeKind& kind, const application::NodeDescriptorMap& node_types) {
  auto value = engine::write_value(kind);
  if (!value.ok() || !value.value().is_object()) return std::nullopt;
  const auto tag = value.value().find("kind");
  if (tag == value.value().end() || !tag->is_string()) return std::nullopt;
  // A kind whose "kind" member reads "blur" is looked up as "compositing.blur"; without such an
  // entry the node stays unlabelled.
  const auto type = node_types.find("compositing." + tag->get<std::string>());
  if (type == node_types.end()) return std::nullopt;
  if (!application::check_kind_fits_image_type(type->second, kind).ok()) return std::nullopt;
  return type->second.id;
}

}  // namespace

engine::NodeKind with_schema_defaults(const engine::NodeKind& kind, const json::Value& parameters_schema) {
  if (!parameters_schema.is_object()) return kind;
  const auto properties = parameters_schema.find("properties");
  if (properties == parameters_schema.end() || !properties->is_object()) return kind;
  auto written = engine::write_value(kind);
  if (!written.ok() || !written.value().is_object()) return kind;
  json::Value object = std::move(written.value());
  bool filled = false;
  for (const auto& [key, schema] : properties->items()) {
    // Keys already present keep their value, whatever the schema's default is.
    if (object.contains(key)) continue;
    object[key] = ui::default_value_from_schema(schema);
    filled = true;
  }
  if (!filled) return kind;
  auto read = engine::read_value<engine::NodeKind>(object);
  return read.ok() ? std::move(read.value()) : kind;
}

void load_working_graph(NodesTabState& state, const WorkingGraphSource& source, bool rebuild,
                        const application::NodeDescriptorMap* node_types) {
  state.widget.clear();
  // The snapshot is the document's own graph even when the default stack is loaded below, so it
  // can differ from applied_graph.
  state.graph_snapshot = engine::clone_graph(source.graph);
  state.composition_generation = source.composition_generation;
  state.document_identity = source.identity;

  const engine::Graph graph = rebuild || source.graph.nodes.empty()
                                  ? engine::default_linked_graph(source.layer_blend_modes)
                                  : engine::clone_graph(source.graph);
  state.graph_enabled = graph.enabled;
  state.linked = graph.linked;

  std::vector<std::pair<std::uint32_t, ui::node_graph::NodeIndex>> slots;
  slots.reserve(graph.nodes.size());
  for (const engine::Node& source_node : graph.nodes) {
    engine::Node node = source_node;
    if (!node.node_type && node_types != nullptr) node.node_type = label_for(node.kind, *node_types);
    if (node.node_type && node_types != nullptr) {
      if (const auto type = node_types->find(*node.node_type); type != node_types->end())
        node.kind = with_schema_defaults(node.kind, type->second.parameters_schema);
    }
    // Position and id are taken out first because the insert call moves the node away.
    const ImVec2 at(node.position.x, node.position.y);
    const std::uint32_t id = node.id;
    slots.emplace_back(id, state.widget.insert(at, std::move(node), true));
  }
  const auto slot_of = [&](std::uint32_t id) -> std::optional<ui::node_graph::NodeIndex> {
    for (const auto& [graph_id, slot] : slots)
      if (graph_id == id) return slot;
    return std::nullopt;
  };
  for (const engine::Edge& edge : graph.edges) {
    const auto from = slot_of(edge.from);
    const auto to = slot_of(edge.to);
    // An edge whose end matches no loaded node is dropped, so it is missing from applied_graph as
    // well.
    if (!from || !to) continue;
    state.widget.wires().insert(ui::node_graph::Wire{{*from, 0}, {*to, edge.input}});
  }

  // Read from the widget rather than copied from graph, so the baselines have the widget's node
  // order and lack the dropped edges, just like a later read-back. The structure must be taken
  // before loaded is moved.
  engine::Graph loaded = working_graph_from_widget(state);
  state.structure_graph = structure_of(loaded);
  state.applied_graph = std::move(loaded);
  state.last_structure_edit.reset();
  state.status.clear();
  state.fit_requested = true;
}

engine::Graph working_graph_from_widget(const NodesTabState& state) {
  engine::Graph graph;
  graph.enabled = state.graph_enabled;
  graph.linked = state.linked;
  for (const ui::node_graph::NodeIndex slot : state.widget.indexes()) {
    engine::Node node = state.widget[slot];
    // The widget keeps the placement apart from the node, so it is copied into the node here.
    const ImVec2 at = state.widget.placement(slot).position;
    node.position = {at.x, at.y};
    graph.nodes.push_back(std::move(node));
  }
  for (const ui::node_graph::Wire& wire : state.widget.wires()) {
    const engine::Node* from = state.widget.find(wire.out.node);
    const engine::Node* to = state.widget.find(wire.in.node);
    if (from == nullptr || to == nullptr) continue;
    // An edge has no field for the output pin; the load puts every wire on output 0.
    graph.edges.push_back(engine::Edge{from->id, to->id, wire.in.input});
  }
  return graph;
}

// Works on its own copy. Two graphs that differ only in where their nodes lie give the same
// structure.
engine::Graph structure_of(engine::Graph graph) {
  for (engine::Node& node : graph.nodes) node.position = {0.0f, 0.0f};
  return graph;
}

}  // namespace tavelu::desktop::nodes
