// The workflow editor's model apart from drawing: the picker's new nodes
// (ids, grid places, parameters), its search, the run outcome in node
// headers, Fit Graph, Add Parameter and Delete Node, and the graph the
// model turns back into.

#include "desktop/panels/workflow/workflow_editor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/panels/workflow/workflow_editor.h"
#include "desktop/panels/workflow/workflow_fit.h"
#include "desktop/panels/workflow/workflow_picker.h"
#include "desktop/panels/workflow/workflow_ports.h"
#include "workflow_fixtures.h"

namespace tavelu::desktop {
namespace {

using testing::port;
using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;

// Two types the picker may offer and one it must leave out. Add Layer and Blur Layer share the
// word "layer", so a search for it tells whether the domain is checked as well as the text.
application::NodeDescriptorMap small_catalogue() {
  application::NodeDescriptorMap catalogue;
  testing::add(catalogue, testing::node_type("action.layer.add", {port("name", "string")}, {port("layer", "integer")},
                                             "Add Layer", "layers"));
  testing::add(catalogue, testing::node_type("action.view.fit", {}, {}, "Fit to Window", "view"));
  auto image = testing::node_type("image.blur", {}, {}, "Blur Layer", "filters");
  // The domain alone keeps this type out of the picker; its title and id would match a search for
  // "blur".
  image.domain = "image";
  testing::add(catalogue, std::move(image));
  return catalogue;
}

// The place follows from the id, four to a row, 420 apart across and 280 down: id 3 lands at
// (1260, 0) and id 4 wraps to (0, 280).
TEST(WorkflowPicker, NewNodesTakeTheLowestFreeIdAndItsGridPlace) {
  const auto catalogue = small_catalogue();
  const auto& descriptor = catalogue.at("action.view.fit");
  WorkflowEditorState state;
  std::vector<NodeIndex> added;
  // The call returns the node's index, which is what later lookups take, not its id. The result is
  // empty once the graph is full, so it may be dereferenced only below the limit.
  for (int i = 0; i < 5; ++i) added.push_back(*add_picked_node(state, catalogue, descriptor));
  const ImVec2 expected[] = {{0, 0}, {420, 0}, {840, 0}, {1260, 0}, {0, 280}};
  for (std::uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(state.nodes[added[i]].id, i);
    EXPECT_EQ(state.nodes.placement(added[i]).position.x, expected[i].x);
    EXPECT_EQ(state.nodes.placement(added[i]).position.y, expected[i].y);
    EXPECT_TRUE(state.nodes.placement(added[i]).open);
  }
  EXPECT_TRUE(state.fit_requested);

  // Ids 0, 2, 3 and 4 remain, so the next node takes 1 and its place (420, 0), not id 5 at (420,
  // 280).
  delete_workflow_node(state, added[1]);
  const NodeIndex again = *add_picked_node(state, catalogue, descriptor);
  EXPECT_EQ(state.nodes[again].id, 1u);
  EXPECT_EQ(state.nodes.placement(again).position.x, 420.0f);
  EXPECT_EQ(state.nodes.placement(again).position.y, 0.0f);

  while (state.nodes.size() < workflow_editor_node_limit) add_picked_node(state, catalogue, descriptor);
  // The loop has filled the graph to the limit. One more pick gives an empty result and leaves the
  // node count as it was.
  EXPECT_EQ(add_picked_node(state, catalogue, descriptor), std::nullopt);
  EXPECT_EQ(state.nodes.size(), workflow_editor_node_limit);
}

// Each parameter takes a different route: a has a default in its schema, b is required without
// one, c has its default in the descriptor, and d has neither.
TEST(WorkflowPicker, SchemaDefaultsAndRequiredParametersFillANewNode) {
  auto descriptor = testing::node_type(
      "action.sample",
      {port("a", "integer", {{"type", "integer"}, {"default", 5}}), port("b", "string", {{"type", "string"}}, true),
       port("c", "boolean", {{"type", "boolean"}}), port("d", "number", {{"type", "number"}})},
      {});
  descriptor.parameters_schema = {{"type", "object"},
                                  {"properties",
                                   {{"a", {{"type", "integer"}, {"default", 5}}},
                                    {"b", {{"type", "string"}}},
                                    {"c", {{"type", "boolean"}}},
                                    {"d", {{"type", "number"}}}}},
                                  {"required", {"b"}}};
  // The schema of c names no default, so the true expected below can only come from here.
  descriptor.defaults = {{"c", true}};
  application::NodeDescriptorMap catalogue;
  testing::add(catalogue, descriptor);
  WorkflowEditorState state;
  const NodeIndex node = *add_picked_node(state, catalogue, catalogue.at("action.sample"));
  // The required b starts as the empty value of its type, a string. The optional d, with no
  // default, is left out and so gets no input pin either.
  EXPECT_EQ(state.nodes[node].parameters, (json::Value{{"a", 5}, {"b", ""}, {"c", true}}));
  std::vector<std::string> inputs;
  for (const auto& entry : state.nodes[node].inputs) inputs.push_back(entry.id);
  EXPECT_EQ(inputs, (std::vector<std::string>{"$exec", "a", "b", "c"}));
}

TEST(WorkflowPicker, SearchFindsWorkflowTypesByTitleIdOrOwnerInAnyCase) {
  const auto catalogue = small_catalogue();
  // Ids are collected in the order the picker returns them, so the comparisons below check order
  // too.
  const auto ids = [&](std::string_view filter) {
    std::vector<std::string> found;
    for (const auto* descriptor : picker_entries(catalogue, filter)) found.push_back(descriptor->id);
    return found;
  };
  EXPECT_EQ(ids(""), (std::vector<std::string>{"action.layer.add", "action.view.fit"})) << "image nodes never";
  EXPECT_EQ(ids("LAYER"), (std::vector<std::string>{"action.layer.add"}));
  EXPECT_EQ(ids("window"), (std::vector<std::string>{"action.view.fit"}));
  EXPECT_EQ(ids("VIEW"), (std::vector<std::string>{"action.view.fit"}));
  // The space counts as part of the filter, yet it matches: the searched text has exactly one
  // space before the id. Two spaces, as in the next search, find nothing.
  EXPECT_EQ(ids(" action.view"), (std::vector<std::string>{"action.view.fit"}));
  EXPECT_TRUE(ids("  action.view").empty()) << "the filter is not trimmed";
  EXPECT_TRUE(ids("blur").empty());
}

// The prefix carries its own trailing separator, so it can stand directly before the title. An id
// counts only as a JSON integer: 7.0 and "7" mark nothing. A result of the wrong shape gives an
// empty prefix, and a node listed as both failed and completed shows as failed.
TEST(WorkflowHeader, TheLastRunMarksFailedAndCompletedNodes) {
  struct Case {
    const char* name;
    json::Value result;
    std::uint32_t id;
    std::string_view prefix;
  };
  const json::Value run = {{"ok", false}, {"failed_node", 7}, {"completed_nodes", {1, 2}}};
  const Case cases[] = {
      {"failed", run, 7, "Failed \u00B7 "},
      {"completed", run, 1, "Done \u00B7 "},
      {"completed too", run, 2, "Done \u00B7 "},
      {"neither", run, 3, ""},
      {"float id", {{"failed_node", 7.0}}, 7, ""},
      {"text id", {{"failed_node", "7"}}, 7, ""},
      {"negative", {{"completed_nodes", {-1}}}, 0, ""},
      {"failed wins", {{"failed_node", 4}, {"completed_nodes", {4}}}, 4, "Failed \u00B7 "},
      {"not an object", json::Value::array({7}), 7, ""},
      {"completed not an array", {{"completed_nodes", 5}}, 5, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(run_outcome_prefix(&test.result, test.id), test.prefix);
  }
  // A null result stands for no run yet and marks no node.
  EXPECT_EQ(run_outcome_prefix(nullptr, 7), "");

  const auto catalogue = small_catalogue();
  // The type is not in the catalogue, so the header falls back to a fixed title but keeps the
  // outcome and the id.
  WorkflowEditorNode missing{.type = "gone", .parameters = json::Value::object(), .id = 12, .inputs = {}, .outputs = {}};
  const json::Value stopped = {{"ok", false}, {"failed_node", 12}};
  EXPECT_EQ(workflow_node_header(missing, catalogue, &stopped), "Failed \u00B7 Node Type Unavailable \u00B7 #12");
  WorkflowEditorNode known{.type = "action.view.fit", .parameters = json::Value::object(), .id = 3, .inputs = {},
                           .outputs = {}};
  EXPECT_EQ(workflow_node_header(known, catalogue, nullptr), "Fit to Window \u00B7 #3");
}

TEST(WorkflowFit, TheViewFitsTheEstimatedGraphBoxWithoutZoomingIn) {
  const GraphBox panel{ImVec2(0, 0), ImVec2(1000, 600)};
  const GraphBox one_node = estimated_node_box(ImVec2(0, 0), 2, 5);
  EXPECT_EQ(one_node.max.x, 380.0f);
  EXPECT_EQ(one_node.max.y, 270.0f);
  EXPECT_FLOAT_EQ(fit_graph_scale(one_node, panel), 1.0f);
  const auto centred = fit_graph_view(one_node, panel);
  // The offset is the panel's centre less the graph's centre at the fitted scale: 500 - 380 / 2
  // across and 300 - 270 / 2 down.
  EXPECT_FLOAT_EQ(centred.offset.x, 500 - 190);
  EXPECT_FLOAT_EQ(centred.offset.y, 300 - 135);

  // Width decides here: 0.232 * 4000 = 928, which leaves 72 of the panel's 1000 points free. At
  // 10000 wide the same sum gives 0.0928, so the lower bound of 0.2 applies.
  EXPECT_FLOAT_EQ(fit_graph_scale(GraphBox{ImVec2(0, 0), ImVec2(4000, 500)}, panel), 0.232f);
  EXPECT_FLOAT_EQ(fit_graph_scale(GraphBox{ImVec2(0, 0), ImVec2(10000, 500)}, panel), 0.2f);

  WorkflowEditorState empty;
  // Without nodes there is no box at all, so a caller must check before fitting.
  EXPECT_EQ(workflow_graph_box(empty.nodes), std::nullopt);
}

TEST(WorkflowEditorModel, LoadSendAndEditTheModel) {
  application::NodeDescriptorMap catalogue;
  testing::add(catalogue, testing::node_type("source", {}, {port("n", "integer")}));
  testing::add(catalogue, testing::node_type("sink", {port("n", "number"), port("extra", "string", {{"type", "string"}})}, {}));
  engine::WorkflowGraph graph;
  // Ids 5 and 9 differ from the indices 0 and 1 these nodes get, so mixing up the two would show.
  graph.nodes.push_back({.id = 5, .type = "source", .position = {10, 20}, .parameters = json::Value::object()});
  graph.nodes.push_back({.id = 9, .type = "sink", .position = {400, 20}, .parameters = json::Value{{"x", 1}}});
  graph.edges.push_back({.from = 5, .output = "n", .to = 9, .input = "n"});
  graph.edges.push_back({.from = 5, .output = "$exec", .to = 9, .input = "$exec"});
  WorkflowEditorState state;
  // Stale values set before the load show which ones it resets: the message is cleared, the other
  // two stay.
  state.status_message = "old";
  state.last_run_result = json::Value{{"ok", true}};
  state.atomic_off = true;
  load_workflow_editor(state, graph, 77, catalogue);
  EXPECT_TRUE(state.initialized);
  EXPECT_TRUE(state.fit_requested);
  EXPECT_EQ(state.seen_document_identity, 77u);
  EXPECT_EQ(state.status_message, "");
  EXPECT_TRUE(state.last_run_result && state.atomic_off) << "both survive a load";
  EXPECT_EQ(state.baseline, graph);
  EXPECT_EQ(state.nodes.wires().size(), 2u);

  // The graph the tab sends names the ports and keeps the places.
  const engine::WorkflowGraph sent = workflow_editor_graph(state);
  EXPECT_EQ(sent.version, 1u);
  // The parameter x is not among the sink's ports, yet it survives the round trip.
  EXPECT_EQ(sent.nodes, graph.nodes);
  std::vector<engine::WorkflowEdge> expected_edges = graph.edges;
  // The sent edges come with "$exec" before "n", the reverse of how they were added above, so the
  // expected ones are sorted by output name.
  std::sort(expected_edges.begin(), expected_edges.end(),
            [](const auto& a, const auto& b) { return a.output < b.output; });
  EXPECT_EQ(sent.edges, expected_edges);

  // Add Parameter lists only what the node lacks; adding resets a value.
  const NodeIndex sink = 1;
  // A stored value alone does not make the parameter count as present: extra is still offered, and
  // adding it replaces "typed" with an empty string.
  state.nodes[sink].parameters["extra"] = "typed";
  const auto addable = addable_parameter_entries(state.nodes[sink], catalogue.at("sink"));
  ASSERT_EQ(addable.size(), 1u);
  EXPECT_EQ(addable[0]->id, "extra");
  add_workflow_parameter(state.nodes[sink], *addable[0]);
  EXPECT_EQ(state.nodes[sink].parameters["extra"], json::Value(""));
  EXPECT_TRUE(addable_parameter_entries(state.nodes[sink], catalogue.at("sink")).empty());

  // Deleting a node takes exactly its wires; the other keeps its id.
  delete_workflow_node(state, 0);
  EXPECT_TRUE(state.nodes.wires().empty());
  // Index 1 still reaches the sink after index 0 is gone, so deleting a node does not shift the
  // others.
  EXPECT_EQ(state.nodes[sink].id, 9u);
}

}  // namespace
}  // namespace tavelu::desktop
