/*
 * Turns the working graph into graph.set and pipeline.run actions and decides when Live Preview
 * may send one. Both ways of applying first check that the document still matches the snapshot and
 * generation recorded at load, then run the action, and on success record the document anew so
 * that the tab's own change does not look like an outside one. applied_graph remembers the working
 * graph as last sent. last_structure_edit is the debounce clock, and clearing it is what stops
 * Live Preview from applying again.
 */
#include "desktop/panels/nodes/nodes_apply.h"

#include <algorithm>
#include <string>

#include "common/action_error.h"
#include "engine/forms/compositing_graph.h"
#include "desktop/panels/nodes/working_graph.h"

namespace tavelu::desktop::nodes {
namespace {

bool has_adjustment_node(const engine::Graph& graph) {
  return std::any_of(graph.nodes.begin(), graph.nodes.end(), [](const engine::Node& node) {
    return node.kind.is<engine::NodeKind::Levels>() || node.kind.is<engine::NodeKind::Curves>() ||
           node.kind.is<engine::NodeKind::Hsl>() || node.kind.is<engine::NodeKind::Quantization>();
  });
}

// The document is still the one the working graph was loaded from, as it was.
bool document_unchanged(const NodesTabState& state, const NodesDocument& document) {
  return document.identity() == state.document_identity && !graph_changed_externally(state, document);
}

Result<json::Value, std::string> graph_value(const engine::Graph& graph) {
  auto value = engine::write_value(graph);
  if (!value.ok()) return fail(value.error().message());
  return std::move(value.value());
}

// Call this only after an action has succeeded: it makes the document's present graph and
// generation the reference for outside changes. The snapshot is a clone, so later changes to the
// document can be told from it.
void take_load_record(NodesTabState& state, const NodesDocument& document) {
  state.graph_snapshot = engine::clone_graph(document.graph());
  state.composition_generation = document.composition_generation();
}

}  // namespace

bool graph_changed_externally(const NodesTabState& state, const NodesDocument& document) {
  // The generation is compared as well, because it can move on while the two graphs still compare
  // equal.
  return !engine::compositing_graph_eq(state.graph_snapshot, document.graph()) ||
         state.composition_generation != document.composition_generation();
}

void note_structure_edit(NodesTabState& state, const engine::Graph& working, ui::Instant now) {
  engine::Graph structure = structure_of(working);
  // An unchanged structure must not touch the clock, or the delay would never run out, since this
  // is called each frame. With no structure stored yet, the first call counts as an edit.
  if (state.structure_graph && engine::compositing_graph_eq(*state.structure_graph, structure)) return;
  state.structure_graph = std::move(structure);
  state.last_structure_edit = now;
}

bool live_preview_suppressed(bool contact_active, const engine::Graph& document_graph, const engine::Graph& working) {
  // One adjustment node on either side is enough, so a draft that has just removed the last one
  // still waits for the pen to lift.
  return contact_active && (has_adjustment_node(document_graph) || has_adjustment_node(working));
}

bool live_preview_due(const NodesTabState& state, bool changed_externally, bool suppressed, ui::Instant now) {
  // The comparison is strict: an edit 300 ms old still waits, one 301 ms old is due.
  return state.live_preview && !changed_externally && state.last_structure_edit && !suppressed &&
         now - *state.last_structure_edit > live_preview_delay;
}

bool live_preview_waiting(const NodesTabState& state, bool suppressed) {
  return state.live_preview && state.last_structure_edit && !suppressed;
}

void apply_working_graph(NodesTabState& state, NodesDocument& document) {
  if (!document_unchanged(state, document)) {
    state.status = std::string(changed_externally_status);
    return;
  }
  auto graph = graph_value(working_graph_from_widget(state));
  if (!graph.ok()) {
    state.status = graph.error();
    // The draft stays as it is, and only a further structural edit or the Apply button tries
    // again.
    state.last_structure_edit.reset();
    return;
  }
  json::Value args = json::Value::object();
  args["graph"] = std::move(graph.value());
  auto answer = document.run(Action{"graph.set", std::move(args), std::nullopt});
  if (!answer.ok()) {
    state.status = action_error_text(answer.error());
    state.last_structure_edit.reset();
    return;
  }
  // Reads the graph as it stands after the action, so it has to follow run().
  take_load_record(state, document);
  state.applied_graph = working_graph_from_widget(state);
  state.last_structure_edit.reset();
  state.status = std::string(applied_status);
  document.refresh();
}

Result<json::Value, std::string> layer_edit_steps(const NodesTabState& state, const engine::Graph& working,
                                                  std::span<const Action> pending) {
  json::Value steps = json::Value::array();
  // Nothing applied yet counts as different, so the graph is then sent along.
  if (!state.applied_graph || !engine::compositing_graph_eq(*state.applied_graph, working)) {
    auto graph = graph_value(working);
    if (!graph.ok()) return fail(graph.error());
    json::Value args = json::Value::object();
    args["graph"] = std::move(graph.value());
    steps.push_back({{"id", "graph"}, {"action", "graph.set"}, {"args", std::move(args)}});
  }
  // Ids count from 0 in request order: a changed graph and two requests give "graph", "layer0" and
  // "layer1".
  for (std::size_t k = 0; k < pending.size(); ++k)
    steps.push_back({{"id", "layer" + std::to_string(k)}, {"action", pending[k].action}, {"args", pending[k].args}});
  return steps;
}

void run_layer_edits(NodesTabState& state, NodesDocument& document, std::span<const Action> pending) {
  if (pending.empty()) return;
  if (!document_unchanged(state, document)) {
    state.status = std::string(changed_externally_status);
    return;
  }
  auto steps = layer_edit_steps(state, working_graph_from_widget(state), pending);
  if (!steps.ok()) {
    state.status = steps.error();
    return;
  }
  json::Value args = json::Value::object();
  args["atomic"] = true;
  // The steps were built against this revision, so it is sent along with them.
  args["expected_revision"] = document.revision();
  args["steps"] = std::move(steps.value());
  auto answer = document.run(Action{"pipeline.run", std::move(args), std::nullopt});
  if (!answer.ok()) {
    state.status = action_error_text(answer.error());
    return;
  }
  const json::Value& reply = answer.value();
  const json::Value result = reply.is_object() && reply.contains("result") ? reply["result"] : json::Value();
  // The run can succeed while the pipeline reports a failed step inside its result. Anything but a
  // boolean true under "ok" is a failure, and the result's own text becomes the status.
  if (!(result.is_object() && result.contains("ok") && result["ok"].is_boolean() && result["ok"].get<bool>())) {
    auto text = json::to_text(result);
    state.status = text.ok() ? text.value() : "null";
    return;
  }
  take_load_record(state, document);
  // The layer edits may have changed node kinds in the document, so type and kind are copied back
  // by node id from the snapshot just taken. Other members of the widget's nodes are kept, and
  // nodes without a match stay as they are.
  for (const ui::node_graph::NodeIndex slot : state.widget.indexes()) {
    engine::Node& node = state.widget[slot];
    for (const engine::Node& applied : state.graph_snapshot.nodes) {
      if (applied.id != node.id) continue;
      node.node_type = applied.node_type;
      node.kind = applied.kind;
      break;
    }
  }
  // Taken after the copy; otherwise the next comparison would find a difference the user never
  // made.
  state.applied_graph = working_graph_from_widget(state);
  state.last_structure_edit.reset();
  state.status.clear();
  document.refresh();
}

}  // namespace tavelu::desktop::nodes
