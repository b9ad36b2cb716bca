// Live Preview's debounce on a hand-moved clock, the graph.set apply and
// the atomic pipeline of layer edits, against a document double that
// records what it was asked to run.

#include <gtest/gtest.h>

#include <vector>

#include "desktop/panels/nodes/nodes_apply.h"
#include "desktop/panels/nodes/working_graph.h"
#include "engine/forms/compositing_graph.h"

namespace tavelu::desktop::nodes {
namespace {

using engine::Graph;
using engine::Node;
using engine::NodeKind;
using std::chrono::milliseconds;

// Stands in for the document behind the tab. Its fields are public so that a test can set a
// failure, an answer or a counter between frames and then read back what was run.
class RecordingDocument final : public NodesDocument {
 public:
  std::uint64_t identity() const override { return identity_; }
  std::uint64_t revision() const override { return revision_; }
  std::uint64_t composition_generation() const override { return generation_; }
  const Graph& graph() const override { return graph_; }
  // The action is recorded before the failure check, so a refused run counts in runs too. Only
  // graph.set changes the double: it stores the graph and raises revision and generation by one. A
  // pipeline.run is recorded and answered, but its steps are not carried out.
  Result<json::Value> run(const Action& action) override {
    runs.push_back(action);
    if (failure) return fail(*failure);
    if (action.action == "graph.set") {
      graph_ = engine::read_value<Graph>(action.args["graph"]).value();
      ++revision_;
      ++generation_;
    }
    return answer;
  }
  void refresh() override { ++refreshes; }

  // Identity 5 and generation 2 must match the numbers Tab passes when it loads, or each test
  // would start with the document already changed externally.
  std::uint64_t identity_ = 5, revision_ = 40, generation_ = 2;
  Graph graph_;
  std::vector<Action> runs;
  std::optional<ActionError> failure;
  // The answer is fixed: 41 is revision 40 after one graph.set, and it does not follow revision_
  // further.
  json::Value answer = {{"result", {{"ok", true}}}, {"revision", 41}};
  int refreshes = 0;
};

struct Tab {
  NodesTabState state;
  RecordingDocument document;
  // Braces make this two layers, both 0.
  std::vector<std::uint32_t> layers{0, 0};
  Tab() {
    state.live_preview = true;
    load_working_graph(state, WorkingGraphSource{document.graph(), layers, 5, 2}, false, nullptr);
  }
  ui::Instant t0{};
  // One frame's debounce and apply as the tab runs them.
  void frame(milliseconds at, bool contact = false) {
    // The order matters: the edit is noted with this frame's time before the due check, so an
    // edit's wait starts at the first frame that sees it, not when the test made it.
    const ui::Instant now = t0 + at;
    const Graph working = working_graph_from_widget(state);
    note_structure_edit(state, working, now);
    const bool external = graph_changed_externally(state, document);
    const bool suppressed = live_preview_suppressed(contact, document.graph(), working);
    if (live_preview_due(state, external, suppressed, now)) apply_working_graph(state, document);
  }
  // Changes the widget directly, so nothing is noted until the next frame() compares the graphs.
  void edit_blend(engine::BlendMode mode) {
    for (const auto slot : state.widget.indexes())
      if (state.widget[slot].kind.is<NodeKind::Blend>()) state.widget[slot].kind = NodeKind::Blend{mode, 1.0f};
  }
};

TEST(LivePreview, AnEditAppliesStrictlyAfterThreeHundredMilliseconds) {
  Tab tab;
  // The document's empty graph loaded as the default stack: no edit yet.
  tab.frame(milliseconds(0));
  tab.frame(milliseconds(1000));
  EXPECT_TRUE(tab.document.runs.empty());
  tab.edit_blend(engine::BlendMode::screen);
  // The wait starts here, at 1000. At 1300 exactly 300 ms have passed, which is not yet enough;
  // 1301 is the first due time.
  tab.frame(milliseconds(1000));
  tab.frame(milliseconds(1300));
  EXPECT_TRUE(tab.document.runs.empty());
  EXPECT_TRUE(live_preview_waiting(tab.state, false));
  tab.frame(milliseconds(1301));
  ASSERT_EQ(tab.document.runs.size(), 1u);
  EXPECT_EQ(tab.document.runs[0].action, "graph.set");
  EXPECT_EQ(tab.document.runs[0].expected_revision, std::nullopt);
  EXPECT_EQ(tab.state.status, applied_status);
  EXPECT_EQ(tab.document.refreshes, 1);
  // The apply itself raised the generation from 2 to 3. The tab must count that as its own change,
  // or it would hold back later edits.
  EXPECT_FALSE(graph_changed_externally(tab.state, tab.document));
  EXPECT_EQ(*tab.state.applied_graph, working_graph_from_widget(tab.state));
  tab.frame(milliseconds(5000));
  EXPECT_EQ(tab.document.runs.size(), 1u);
}

TEST(LivePreview, MovingNodesAppliesNothing) {
  Tab tab;
  tab.frame(milliseconds(0));
  // Only the placement changes, so even 1990 ms between the next two frames must not bring an
  // apply.
  tab.state.widget.placement(tab.state.widget.indexes()[0]).position = ImVec2(900, 900);
  tab.frame(milliseconds(10));
  tab.frame(milliseconds(2000));
  EXPECT_TRUE(tab.document.runs.empty());
}

TEST(LivePreview, AFailedApplyIsNotRetried) {
  Tab tab;
  tab.document.failure = ActionError{"invalid_graph", "Graph is broken"};
  tab.edit_blend(engine::BlendMode::screen);
  tab.frame(milliseconds(0));
  tab.frame(milliseconds(301));
  // The failure came at 301 and is still set. A retry would add a second entry to runs, since the
  // double records failed runs as well.
  tab.frame(milliseconds(700));
  tab.frame(milliseconds(5000));
  EXPECT_EQ(tab.document.runs.size(), 1u);
  EXPECT_EQ(tab.state.status, "invalid_graph: Graph is broken");
  EXPECT_FALSE(tab.state.last_structure_edit);
}

TEST(LivePreview, WaitsDuringAContactWithAnAdjustmentNode) {
  Tab tab;
  const auto slot = tab.state.widget.indexes()[0];
  // The inserted node is both the adjustment node that lets a contact suppress the preview and the
  // edit that is waiting.
  tab.state.widget.insert(ImVec2(0, 0), Node{"compositing.curves", 50, {}, NodeKind::Curves{}});
  tab.frame(milliseconds(0), true);
  tab.frame(milliseconds(1000), true);
  EXPECT_TRUE(tab.document.runs.empty());
  EXPECT_FALSE(live_preview_waiting(tab.state, true));
  // The wait counts from the edit at 0, not from the end of the contact, so the first frame
  // without contact applies at once.
  tab.frame(milliseconds(1001), false);
  EXPECT_EQ(tab.document.runs.size(), 1u);
  (void)slot;
  // Without an adjustment node a contact does not hold it back.
  Graph plain;
  EXPECT_FALSE(live_preview_suppressed(true, plain, plain));
}

TEST(LivePreview, AnExternalChangeRefusesTheApply) {
  Tab tab;
  tab.edit_blend(engine::BlendMode::screen);
  tab.document.generation_ = 9;
  tab.frame(milliseconds(0));
  tab.frame(milliseconds(400));
  EXPECT_TRUE(tab.document.runs.empty());
  // Called directly, past the checks in frame(), to show that the apply refuses by itself and sets
  // the status.
  apply_working_graph(tab.state, tab.document);
  EXPECT_TRUE(tab.document.runs.empty());
  EXPECT_EQ(tab.state.status, changed_externally_status);
}

// The expected revision 3 differs from the document's 40, so a test can tell which of them reaches
// the pipeline.
Action layer_set(std::uint64_t id, bool visible) {
  return Action{"layer.set", {{"layer_id", id}, {"visible", visible}, {"opacity", 1.0}, {"blend_mode", "normal"}},
                std::uint64_t{3}};
}

TEST(LayerEdits, AVisibilityToggleWithAnUnappliedEditRunsOneAtomicPipeline) {
  Tab tab;
  tab.edit_blend(engine::BlendMode::screen);
  const Graph working = working_graph_from_widget(tab.state);
  const std::vector<Action> pending = {layer_set(2, false)};
  run_layer_edits(tab.state, tab.document, pending);
  ASSERT_EQ(tab.document.runs.size(), 1u);
  const Action& run = tab.document.runs[0];
  EXPECT_EQ(run.action, "pipeline.run");
  // The revision guard travels inside the pipeline's args as 40, not on the action, and the steps
  // carry none of their own.
  EXPECT_EQ(run.expected_revision, std::nullopt);
  const json::Value expected = {
      {"atomic", true},
      {"expected_revision", 40},
      {"steps",
       {{{"id", "graph"}, {"action", "graph.set"}, {"args", {{"graph", engine::write_value(working).value()}}}},
        {{"id", "layer0"},
         {"action", "layer.set"},
         {"args", {{"layer_id", 2}, {"visible", false}, {"opacity", 1.0}, {"blend_mode", "normal"}}}}}}};
  EXPECT_EQ(run.args, expected);
  EXPECT_TRUE(tab.state.status.empty());
  EXPECT_EQ(tab.document.refreshes, 1);
}

TEST(LayerEdits, WithoutAGraphEditOnlyTheLayerStepsRun) {
  Tab tab;
  const std::vector<Action> pending = {layer_set(2, false), layer_set(3, true)};
  // The document's graph is empty while the widget holds the default stack, yet no graph step
  // appears: a freshly loaded stack is no edit.
  auto steps = layer_edit_steps(tab.state, working_graph_from_widget(tab.state), pending);
  ASSERT_TRUE(steps.ok());
  ASSERT_EQ(steps.value().size(), 2u);
  EXPECT_EQ(steps.value()[0]["id"], "layer0");
  EXPECT_EQ(steps.value()[1]["id"], "layer1");
}

TEST(LayerEdits, AnswersThatAreNotOkBecomeTheStatus) {
  struct Case {
    json::Value answer;
    std::string status;
  };
  // The status is the answer's result written as JSON: a missing result gives null, and a result
  // whose ok is false is shown whole.
  const Case cases[] = {
      {{{"revision", 41}}, "null"},
      {{{"result", {{"ok", false}}}}, "{\"ok\":false}"},
  };
  for (const Case& c : cases) {
    Tab tab;
    tab.document.answer = c.answer;
    const std::vector<Action> pending = {layer_set(2, false)};
    run_layer_edits(tab.state, tab.document, pending);
    EXPECT_EQ(tab.state.status, c.status);
    EXPECT_EQ(tab.document.refreshes, 0);
  }
  Tab tab;
  // The tab was loaded from identity 5, so the edits now face another document and must not run.
  tab.document.identity_ = 6;
  const std::vector<Action> pending = {layer_set(2, false)};
  run_layer_edits(tab.state, tab.document, pending);
  EXPECT_TRUE(tab.document.runs.empty());
  EXPECT_EQ(tab.state.status, changed_externally_status);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
