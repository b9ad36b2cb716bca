/*
 * Translates between a document's WorkflowGraph, where edges name nodes by id and ports by name,
 * and the editor's model, where wires name node indexes and entry positions. Loading inserts the
 * nodes first, remembers which index each id got, and then resolves the edges against the inserted
 * entries. The way back goes through edge_of_wire, which the one-edge stepper and
 * workflow_editor_graph share, so both give the same edges. The texts of the parameter editors are
 * kept by node index, so loading and deleting must forget them along with the nodes.
 */
#include "desktop/panels/workflow/workflow_editor_model.h"

#include <algorithm>
#include <map>

#include "desktop/panels/workflow/workflow_ports.h"
#include "common/text_key.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::desktop {

namespace {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

// The position of the named entry, which is also the pin number a wire stores: in a list of
// "$exec", "size" the name "size" gives 1. With a repeated name the first entry wins.
std::optional<std::uint32_t> entry_index(const std::vector<WorkflowPortEntry>& entries, std::string_view name) {
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const WorkflowPortEntry& entry) { return entry.id == name; });
  if (found == entries.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found - entries.begin());
}

// The edge a wire stands for: the two nodes' ids and the two entries' names.
std::optional<engine::WorkflowEdge> edge_of_wire(const WorkflowEditorState& state, const Wire& wire) {
  const WorkflowEditorNode* from = state.nodes.find(wire.out.node);
  const WorkflowEditorNode* to = state.nodes.find(wire.in.node);
  // Both positions are checked before they index the lists, so a wire whose node or entry is gone
  // yields no edge.
  if (from == nullptr || to == nullptr || wire.out.output >= from->outputs.size() || wire.in.input >= to->inputs.size())
    return std::nullopt;
  return engine::WorkflowEdge{.from = from->id,
                              .output = from->outputs[wire.out.output].id,
                              .to = to->id,
                              .input = to->inputs[wire.in.input].id};
}

// Compares in 64 bits, so 4294967296 does not match id 0 as it would after narrowing to 32. A
// fraction or a string such as "3" matches no id.
bool matches_id(const json::Value& value, std::uint32_t id) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() == id;
  if (value.is_number_integer()) return value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() == id;
  return false;
}

}  // namespace

void load_workflow_editor(WorkflowEditorState& state, const engine::WorkflowGraph& graph,
                          std::uint64_t document_identity, const application::NodeDescriptorMap& catalogue) {
  // The texts go first, while the old nodes can still be listed; after the clear their indexes
  // could no longer be found.
  for (NodeIndex node : state.nodes.indexes()) state.json_texts.forget_group(node);
  state.nodes.clear();
  // Edges name ids and wires need indexes, so this map has to be complete before the edge loop
  // starts. If two nodes share an id, both are inserted but the edges attach to the first.
  std::map<std::uint32_t, NodeIndex> slots;
  for (const engine::WorkflowNode& node : graph.nodes) {
    const json::Value& parameters = node.parameters.value();
    // The graph's edges go in as well, so that a wired input is listed even without a value, and a
    // port the type lacks gets a placeholder. The edge loop below relies on this to find its
    // entries by name.
    WorkflowNodeEntries entries = collect_node_parameter_entries(node.type, parameters, node.id, catalogue, graph.edges);
    const NodeIndex slot =
        state.nodes.insert(ImVec2(node.position[0], node.position[1]),
                           WorkflowEditorNode{.type = node.type,
                                              .parameters = parameters.is_object() ? parameters : json::Value::object(),
                                              .id = node.id,
                                              .inputs = std::move(entries.inputs),
                                              .outputs = std::move(entries.outputs)});
    slots.emplace(node.id, slot);
  }
  for (const engine::WorkflowEdge& edge : graph.edges) {
    const auto from = slots.find(edge.from);
    const auto to = slots.find(edge.to);
    if (from == slots.end() || to == slots.end()) continue;
    const auto output = entry_index(state.nodes[from->second].outputs, edge.output);
    const auto input = entry_index(state.nodes[to->second].inputs, edge.input);
    if (!output || !input) continue;
    state.nodes.wires().insert(Wire{OutPin{from->second, *output}, InPin{to->second, *input}});
  }
  // The baseline is the graph as it was passed, so an edge skipped above is still in it.
  state.baseline = graph;
  state.status_message.clear();
  state.seen_document_identity = document_identity;
  state.initialized = true;
  state.fit_requested = true;
}

std::optional<engine::WorkflowNode> next_editor_graph_node(const WorkflowEditorState& state,
                                                           EditorGraphCursor& cursor) {
  // The cursor counts slots, not nodes, and moves on before the slot is looked at. With slots 0
  // and 2 filled and 1 empty, the calls return slot 0, then slot 2, then nothing. The model must
  // not change between steps.
  while (cursor.next < state.nodes.slot_count()) {
    const NodeIndex slot = static_cast<NodeIndex>(cursor.next++);
    const WorkflowEditorNode* node = state.nodes.find(slot);
    if (node == nullptr) continue;
    const ImVec2 position = state.nodes.placement(slot).position;
    return engine::WorkflowNode{
        .id = node->id, .type = node->type, .position = {position.x, position.y}, .parameters = node->parameters};
  }
  return std::nullopt;
}

std::optional<engine::WorkflowEdge> next_editor_graph_edge(const WorkflowEditorState& state,
                                                           EditorGraphCursor& cursor) {
  const ui::node_graph::WireSet& wires = state.nodes.wires();
  // Here the cursor counts wires already passed. The std::min keeps the step within the set when
  // the cursor stands beyond its end.
  auto wire = std::next(wires.begin(), static_cast<std::ptrdiff_t>(std::min(cursor.next, wires.size())));
  for (; wire != wires.end(); ++wire) {
    // Counted before the conversion, so a wire that yields no edge is passed for good and the next
    // call does not meet it again.
    ++cursor.next;
    if (auto edge = edge_of_wire(state, *wire)) return edge;
  }
  return std::nullopt;
}

engine::WorkflowGraph workflow_editor_graph(const WorkflowEditorState& state) {
  engine::WorkflowGraph graph;
  graph.version = 1;
  EditorGraphCursor nodes;
  while (auto node = next_editor_graph_node(state, nodes)) graph.nodes.push_back(std::move(*node));
  // One walk over the wires: each cursor step starts the set's walk again.
  for (const Wire& wire : state.nodes.wires())
    if (auto edge = edge_of_wire(state, wire)) graph.edges.push_back(std::move(*edge));
  return graph;
}

// For a result with failed_node 3 and completed_nodes [1, 2], id 3 gets the failed prefix, 2 the
// done prefix and 4 an empty one. A result that is missing or not an object gives an empty prefix
// too.
std::string_view run_outcome_prefix(const json::Value* last_run_result, std::uint32_t id) {
  if (last_run_result == nullptr || !last_run_result->is_object()) return {};
  if (const auto failed = last_run_result->find("failed_node");
      failed != last_run_result->end() && matches_id(*failed, id))
    return tr_key("Failed \u00B7 ");
  if (const auto completed = last_run_result->find("completed_nodes");
      completed != last_run_result->end() && completed->is_array()) {
    for (const json::Value& value : *completed)
      if (matches_id(value, id)) return tr_key("Done \u00B7 ");
  }
  return {};
}

const plugins::NodeTypeDescriptor* find_node_descriptor(const application::NodeDescriptorMap& catalogue,
                                                        std::string_view type) {
  const auto found = catalogue.find(type);
  // The pointer leads into the catalogue itself and is good for as long as that entry stays there.
  return found != catalogue.end() ? &found->second : nullptr;
}

std::vector<const WorkflowPortEntry*> addable_parameter_entries(const WorkflowEditorNode& node,
                                                                const plugins::NodeTypeDescriptor& descriptor) {
  // The pointers lead into the descriptor's own inputs, so the descriptor must outlive the list.
  std::vector<const WorkflowPortEntry*> addable;
  for (const WorkflowPortEntry& entry : descriptor.inputs) {
    if (entry.id == workflow_execution_port) continue;
    if (entry_index(node.inputs, entry.id)) continue;
    addable.push_back(&entry);
  }
  return addable;
}

void add_workflow_parameter(WorkflowEditorNode& node, const WorkflowPortEntry& entry) {
  // Its id and schema are still read for the parameter, so the copy is moved into the list last.
  // Appending leaves the pin numbers of existing wires as they were.
  WorkflowPortEntry copy = entry;
  if (!node.parameters.is_object()) node.parameters = json::Value::object();
  node.parameters[copy.id] = ui::default_value_from_schema(copy.schema);
  node.inputs.push_back(std::move(copy));
}

void delete_workflow_node(WorkflowEditorState& state, NodeIndex node) {
  // An index without a node leaves both the model and the texts untouched.
  if (!state.nodes.contains(node)) return;
  state.nodes.remove(node);
  // Texts left behind would show up in the editors of the next node to get this index.
  state.json_texts.forget_group(node);
}

}  // namespace tavelu::desktop
