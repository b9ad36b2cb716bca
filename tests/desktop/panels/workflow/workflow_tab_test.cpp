// The Workflow tab over a real desktop App: the load rule, the outcome
// texts, and validate, save and run of a graph built in the editor, sent
// to the session's workflow actions.

#include "desktop/panels/workflow/workflow_tab.h"

#include <gtest/gtest.h>

#include <string>

#include "../../app/app_fixture.h"
#include "application/session/executor.h"
#include "desktop/panels/workflow/workflow_editor_model.h"
#include "desktop/panels/workflow/workflow_picker.h"
#include "desktop/panels/workflow/workflow_ports.h"
#include "support/frame_text.h"
#include "ui/node_graph/editor.h"

namespace tavelu::desktop {
namespace {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;

std::size_t layer_count(App& app) { return app.session().document.layers.records.size(); }

// The editor loaded from the App's document, with the node types' entries.
WorkflowEditorState loaded_editor(App& app) {
  WorkflowEditorState state;
  // The identity is kept along with the graph; workflow_editor_needs_load compares both with the
  // document's later.
  load_workflow_editor(state, app.session().document.workflow, app.session().document.identity, app.node_descriptors);
  return state;
}

// Turns a port's name into the index a pin needs. A name that is not found fails the test but does
// not stop it, and the caller goes on with index 0.
std::uint32_t port_index(const std::vector<WorkflowPortEntry>& entries, std::string_view name) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == name) return static_cast<std::uint32_t>(i);
  ADD_FAILURE() << "no port " << name;
  return 0;
}

TEST(WorkflowTab, RunOutcomeTexts) {
  struct Case {
    json::Value result;
    std::string status;
  };
  // Only a boolean true counts as complete: an "ok" of 1 still reads as stopped. Where there is no
  // failed_node, or the result itself is null, the text ends in "null".
  const Case cases[] = {
      {{{"ok", true}, {"completed_nodes", {1}}}, "Execution Complete"},
      {{{"ok", false}, {"failed_node", 7}}, "Execution Stopped at Node 7"},
      {{{"ok", false}}, "Execution Stopped at Node null"},
      {{{"ok", 1}, {"failed_node", 2}}, "Execution Stopped at Node 2"},
      {nullptr, "Execution Stopped at Node null"},
  };
  for (const Case& test : cases) EXPECT_EQ(workflow_run_status(test.result), test.status) << test.result;
}

TEST(WorkflowTab, LoadsOnFirstShowAndForAnotherDocumentWithAnotherGraph) {
  engine::WorkflowGraph other;
  other.nodes.push_back({.id = 1, .type = "x", .position = {0, 0}, .parameters = json::Value::object()});
  WorkflowEditorState state;
  // A state that was never loaded needs a load even for an empty graph.
  EXPECT_TRUE(workflow_editor_needs_load(state, 4, engine::WorkflowGraph{}));
  // From here the state holds identity 4 and an empty baseline. A further load needs both to
  // differ: identity 4 with another graph does not load, nor does 5 with an empty graph, but 5
  // with another graph does.
  load_workflow_editor(state, engine::WorkflowGraph{}, 4, {});
  EXPECT_FALSE(workflow_editor_needs_load(state, 4, engine::WorkflowGraph{}));
  EXPECT_FALSE(workflow_editor_needs_load(state, 4, other)) << "the same document waits for Load Current";
  EXPECT_FALSE(workflow_editor_needs_load(state, 5, engine::WorkflowGraph{})) << "an equal graph keeps the edits";
  EXPECT_TRUE(workflow_editor_needs_load(state, 5, other));
}

TEST(WorkflowTab, ATwoStepWorkflowBuiltInTheEditorValidatesSavesAndRuns) {
  AppHarness harness("workflow-tab-run");
  App& app = harness.start();
  WorkflowEditorState state = loaded_editor(app);
  const auto& add_layer = app.node_descriptors.at("action.layer.add");
  const NodeIndex first = *add_picked_node(state, app.node_descriptors, add_layer);
  const NodeIndex second = *add_picked_node(state, app.node_descriptors, add_layer);
  // The execution wire makes the second step wait for the first. Names are looked up because pins
  // are addressed by position.
  ASSERT_EQ(connect_workflow_ports(state.nodes, OutPin{first, port_index(state.nodes[first].outputs, "$exec")},
                                   InPin{second, port_index(state.nodes[second].inputs, "$exec")}),
            std::nullopt);
  // Counted before validating, so that the same number serves both checks: validation adds
  // nothing, the run adds two.
  const std::size_t layers_before = layer_count(app);

  carry_out_workflow_requests(app, state, workflow_editor_graph(state), WorkflowTabRequests{.validate = true});
  EXPECT_EQ(state.status_message, "Validation Passed; Not Executed");
  EXPECT_EQ(layer_count(app), layers_before);
  EXPECT_TRUE(app.session().document.workflow.nodes.empty()) << "validation stores nothing";

  // Save and run in one request: the graph is stored first, and the status left at the end is that
  // of the run.
  carry_out_workflow_requests(app, state, workflow_editor_graph(state), WorkflowTabRequests{.save = true, .run = true});
  EXPECT_EQ(state.status_message, "Execution Complete");
  // One layer from each of the two nodes.
  EXPECT_EQ(layer_count(app), layers_before + 2);
  const engine::WorkflowGraph& stored = app.session().document.workflow;
  // Saving moves the baseline to the stored graph, so the editor's edits no longer count as
  // different from the document.
  EXPECT_EQ(state.baseline, stored);
  ASSERT_EQ(stored.edges.size(), 1u);
  // The stored edge uses node ids and port names instead of the editor's indices. The ids 0 and 1
  // were given in the order of picking.
  EXPECT_EQ(stored.edges[0], (engine::WorkflowEdge{.from = 0, .output = "$exec", .to = 1, .input = "$exec"}));
  ASSERT_TRUE(state.last_run_result);
  EXPECT_EQ((*state.last_run_result)["ok"], true);
  // Wrapped as JSON values, to be compared with the elements of the result's list. The searches
  // below ask only for presence, not for an order.
  const json::Value id0 = 0;
  const json::Value id1 = 1;
  const json::Value& completed = (*state.last_run_result)["completed_nodes"];
  EXPECT_NE(std::find(completed.begin(), completed.end(), id0), completed.end());
  EXPECT_NE(std::find(completed.begin(), completed.end(), id1), completed.end());
  EXPECT_EQ(run_outcome_prefix(&*state.last_run_result, 1), "Done \u00B7 ");
}

TEST(WorkflowTab, ASaveTheDocumentRefusesRunsNothing) {
  AppHarness harness("workflow-tab-refused");
  App& app = harness.start();
  WorkflowEditorState state = loaded_editor(app);
  // Put straight into the model, since add_picked_node starts from a descriptor and this type has
  // none.
  state.nodes.insert(ImVec2(0, 0), WorkflowEditorNode{.type = "action.no.such.thing",
                                                      .parameters = json::Value::object(),
                                                      .id = 3,
                                                      .inputs = {},
                                                      .outputs = {}});
  // Taken before the request; an equal number afterwards shows that the session recorded no
  // change.
  const std::uint64_t revision = app.session().revision;
  // The run is requested as well, but it depends on the save: once that is refused, no run result
  // may appear.
  carry_out_workflow_requests(app, state, workflow_editor_graph(state), WorkflowTabRequests{.save = true, .run = true});
  // The wording of the refusal is left open; it only has to be there and not be the message of a
  // successful save.
  EXPECT_FALSE(state.status_message.empty());
  EXPECT_NE(state.status_message, "Workflow Saved; Not Executed");
  EXPECT_FALSE(state.last_run_result);
  EXPECT_TRUE(app.session().document.workflow.nodes.empty());
  EXPECT_EQ(app.session().revision, revision);
  EXPECT_EQ(state.nodes.size(), 1u) << "the editor keeps its model";
}

TEST(WorkflowTab, AGraphChangedElsewhereIsNotLoadedUntilLoadCurrent) {
  AppHarness harness("workflow-tab-external");
  App& app = harness.start();
  // The first frame loads the editor from the document, whose graph is still empty; that empty
  // graph becomes the baseline.
  harness.ui.frame([&](const ui::FrameInput&) {
    ImGui::Begin("workflow");
    show_workflow_panel(app);
    ImGui::End();
  });
  EXPECT_TRUE(app.workflow_editor->initialized);
  EXPECT_FALSE(app.workflow_editor->fit_requested) << "the tab passes a fit to one frame";

  engine::WorkflowGraph elsewhere;
  elsewhere.nodes.push_back({.id = 4, .type = "action.layer.add", .position = {0, 0}, .parameters = json::Value::object()});
  // Goes through the session and not the editor, so the document gets a node the editor knows
  // nothing of.
  auto set = application::execute_action(
      app.session(),
      Action{.action = "workflow.set", .args = {{"graph", workflow_graph_argument(elsewhere)}}, .expected_revision = {}},
      false);
  ASSERT_TRUE(set.ok()) << set.error().message;
  // The identity has not changed, so this frame must not load: the editor stays at no nodes and
  // its baseline now differs from the document.
  harness.ui.frame([&](const ui::FrameInput&) {
    ImGui::Begin("workflow");
    show_workflow_panel(app);
    ImGui::End();
  });
  EXPECT_EQ(app.workflow_editor->nodes.size(), 0u);
  EXPECT_FALSE(app.workflow_editor->baseline == app.session().document.workflow);

  // An explicit load skips the rule and takes over both the node and the baseline.
  load_workflow_editor(*app.workflow_editor, app.session().document.workflow, app.session().document.identity,
                       app.node_descriptors);
  EXPECT_EQ(app.workflow_editor->nodes.size(), 1u);
  EXPECT_TRUE(app.workflow_editor->baseline == app.session().document.workflow);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Nodes far apart, Load Current and Fit Graph in a 700 × 420 tab: at the
// fitted zoom, below 90 %, the nodes draw no text, where shrunk glyphs
// would drop letters ("Ful Result").
TEST(WorkflowTab, AFittedZoomBelowLegibleDrawsNoNodeText) {
  AppHarness harness("workflow-tab-fitted-text");
  App& app = harness.start();
  engine::WorkflowGraph graph;
  // Lays the four nodes out as a 2 by 2 grid: i = 1 stands at (900, 0), i = 2 at (0, 700) and i =
  // 3 at (900, 700).
  for (std::uint32_t i = 0; i < 4; ++i)
    graph.nodes.push_back({.id = i + 1,
                           .type = "action.layer.add",
                           .position = {static_cast<float>(i % 2) * 900.0f, static_cast<float>(i / 2) * 700.0f},
                           .parameters = json::Value::object()});
  ASSERT_TRUE(application::execute_action(
                  app.session(),
                  Action{.action = "workflow.set", .args = {{"graph", workflow_graph_argument(graph)}}, .expected_revision = {}},
                  false)
                  .ok());
  // One body for all the frames of this test. The input pointer is valid only while the frame
  // runs, so it is set on entry and cleared at the end.
  const test::HeadlessUi::Body body = [&](const ui::FrameInput& input) {
    app.frame.input = &input;
    // A fixed place and size make the zoom predictable: the node origins alone span 900 by 700,
    // more than the window offers, so fitting has to shrink the graph.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(700, 420));
    ImGui::Begin("workflow", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_workflow_panel(app);
    ImGui::End();
    app.frame.input = nullptr;
  };
  // The buttons are found by their drawn text, so some frames must be drawn before the first
  // search.
  harness.ui.frames(3, body);
  // The order matters: the graph has to be loaded before there is anything to fit. The frames
  // after each click let it take effect.
  for (const char* button : {"Load Current", "Fit Graph"}) {
    const auto drawn = test::find_drawn_text(test::drawn_texts(harness.ui), button);
    ASSERT_TRUE(drawn.has_value()) << button;
    harness.ui.click(drawn->centre());
    harness.ui.frames(4, body);
  }
  // The window lookup below reads ImGui's current context, so the harness's own must be made
  // current first.
  ImGui::SetCurrentContext(harness.ui.context());
  // Rebuilds the id the graph has inside the panel: its label hashed with the window's id as the
  // seed. Both names must match those used when drawing.
  const ImGuiID id = ImHashStr("workflow-graph", 0, ImGui::FindWindowByName("workflow")->ID);
  const auto view = ui::node_graph::node_graph_view(id);
  ASSERT_TRUE(view.has_value());
  // Makes sure the view really is in the range where text is left out; otherwise the check at the
  // end would prove nothing.
  EXPECT_LT(view->zoom, 0.9f);
  const std::vector<ui::node_graph::DrawnFrame> frames = ui::node_graph::node_graph_frames(id);
  // With no frames the loops below would pass without checking anything.
  ASSERT_EQ(frames.size(), 4u);
  // Text is judged by its centre: the toolbar's labels may be drawn, as long as they lie outside
  // every node's rectangle on the screen.
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    for (const ui::node_graph::DrawnFrame& frame : frames)
      EXPECT_FALSE(frame.screen.Contains(text.centre())) << text.text;
}

}  // namespace
}  // namespace tavelu::desktop
