// The Nodes tab in a desktop App over the window system double: the first
// frame loads the document's stack; a curves filter inserted and edited in
// the working graph reaches the document through Live Preview (strictly
// after 300 ms of the fake clock) and graph.read holds its points; layer
// node controls and the fit of the view.

#include <gtest/gtest.h>

#include "application/session/executor.h"
#include "desktop/app/app_fixture.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/panels/nodes/graph_editor.h"
#include "desktop/panels/nodes/node_body.h"
#include "desktop/panels/nodes/nodes_apply.h"
#include "desktop/panels/nodes/stack_rules.h"
#include "desktop/panels/nodes/working_graph.h"

namespace tavelu::desktop::nodes {
namespace {

using std::chrono::milliseconds;

// The default layout has no Nodes tab: it is added and shown, as the
// "nodes.open" request does.
void show_nodes_tab_in_dock(App& app) { push_to_focused_leaf(app.dock.layout, PanelTab{PanelKind::nodes, 0}); }

// Answers with the first slot, in the order of `indexes()`, whose node has that kind, and nullopt
// when there is none. The undo test relies on the empty answer as well, to show that a node is
// gone.
std::optional<ui::node_graph::NodeIndex> slot_of(const WorkingGraph& graph, engine::NodeKindTag tag) {
  for (const auto slot : graph.indexes())
    if (graph[slot].kind.tag() == tag) return slot;
  return std::nullopt;
}

TEST(NodesTab, AnInsertedCurvesNodeReachesTheDocumentThroughLivePreview) {
  AppHarness harness("nodes-tab-live-preview");
  App& app = harness.start();
  show_nodes_tab_in_dock(app);
  harness.frames(2);
  NodesTabState& state = *app.nodes_tab;
  EXPECT_EQ(state.document_identity, app.session().document.identity);
  EXPECT_TRUE(state.linked);
  const auto layer = slot_of(state.widget, engine::NodeKindTag::layer);
  ASSERT_TRUE(layer);
  // Checked first because `at` throws on a missing key, which would end the test without saying
  // which type was absent.
  ASSERT_TRUE(app.node_descriptors.contains("compositing.curves"));

  state.live_preview = true;
  const auto curves = insert_filter_after(state.widget, *layer, app.node_descriptors.at("compositing.curves"));
  ASSERT_TRUE(curves);
  // A reference into the widget's own node: assigning through it is the edit, and nothing tells
  // the tab about it. The next frame has to find the change by itself.
  auto& kind = *state.widget[*curves].kind.get_if<engine::NodeKind::Curves>();
  kind.curves.master = engine::Curve{engine::CurveInterpolation::linear, {{0, 0}, {64, 96}, {255, 255}}};
  // Read after the edit and before the next frame, so a later rise can only come from the tab
  // applying the graph.
  const std::uint64_t revision = app.session().revision;
  harness.frame();  // the edit is noticed here
  // The clock stands at exactly 300 ms after the frame that noticed the edit, which is still too
  // early. One more millisecond makes 301, and the frame after it applies.
  harness.clock().advance(milliseconds(300));
  harness.frame();
  EXPECT_EQ(app.session().revision, revision) << app.nodes_tab->status;
  harness.clock().advance(milliseconds(1));
  harness.frame();
  EXPECT_GT(app.session().revision, revision) << app.nodes_tab->status;
  EXPECT_EQ(app.nodes_tab->status, applied_status);

  // Asks the session and not the widget, so the checks below see what the document holds.
  auto read = application::execute_action(app.session(), Action{"graph.read", json::Value::object(), std::nullopt}, true);
  ASSERT_TRUE(read.ok());
  const json::Value& graph = read.value()["result"]["effective_graph"];
  bool found = false;
  for (const json::Value& node : graph["nodes"]) {
    // The loop also meets the layer and output nodes. Without `found` the test would pass on a
    // graph that has no curves node.
    if (node.value("kind", "") != "curves") continue;
    found = true;
    EXPECT_EQ(node["curves"]["master"]["interpolation"], "linear");
    EXPECT_EQ(node["curves"]["master"]["points"].size(), 3u);
  }
  EXPECT_TRUE(found) << graph.dump();
  // No edit since: nothing more is applied.
  const std::uint64_t applied = app.session().revision;
  // Far beyond the 300 ms wait: if the applied graph still counted as an edit, these frames would
  // raise the revision again.
  harness.clock().advance(milliseconds(1000));
  harness.frames(2);
  EXPECT_EQ(app.session().revision, applied);
}

TEST(NodesTab, AnUndoWithoutUnappliedEditsReloadsSilently) {
  AppHarness harness("nodes-tab-undo");
  App& app = harness.start();
  show_nodes_tab_in_dock(app);
  harness.frames(2);
  NodesTabState& state = *app.nodes_tab;
  const auto layer = slot_of(state.widget, engine::NodeKindTag::layer);
  ASSERT_TRUE(layer);
  insert_filter_after(state.widget, *layer, app.node_descriptors.at("compositing.curves"));
  state.live_preview = true;
  harness.frame();
  // 400 ms is past the wait, so the next frame applies the insertion and no edit is pending when
  // the undo arrives.
  harness.clock().advance(milliseconds(400));
  harness.frame();
  ASSERT_TRUE(slot_of(app.nodes_tab->widget, engine::NodeKindTag::curves)) << app.nodes_tab->status;
  // The undo changes the document behind the tab's back. The following frame must load it again,
  // which drops the curves node and leaves no status text.
  ASSERT_TRUE(application::execute_action(app.session(), Action{"history.undo", json::Value::object(), std::nullopt}, true).ok());
  harness.frame();
  EXPECT_FALSE(slot_of(app.nodes_tab->widget, engine::NodeKindTag::curves));
  EXPECT_TRUE(app.nodes_tab->status.empty());
}

TEST(NodesTab, LinkedLayerControlsQueueOnlyRealChanges) {
  struct Case {
    const char* name;
    bool visible;
    float opacity;
    std::uint32_t mode;
    bool queued;
  };
  // The layer: visible, opacity byte 128, normal.
  const Case cases[] = {
      {"unchanged", true, 128.0f / 255.0f, 0, false},
      {"rounds back to 128", true, 0.502f, 0, false},
      {"hidden", false, 128.0f / 255.0f, 0, true},
      {"opacity", true, 0.6f, 0, true},
      {"mode", true, 128.0f / 255.0f, 2, true},
  };
  for (const Case& c : cases) {
    // Id 9 and the next three values are the layer as it stands, the last three what the controls
    // show. Opacity is compared as a byte: 0.502 * 255 = 128.01 rounds to 128 and queues nothing,
    // while 0.6 * 255 = 153 does.
    const auto request = linked_layer_request(9, true, 128, 0, c.visible, c.opacity, c.mode);
    EXPECT_EQ(request.has_value(), c.queued) << c.name;
    if (!request) continue;
    EXPECT_EQ(request->action, "layer.set");
    EXPECT_EQ(request->expected_revision, std::nullopt);
    EXPECT_EQ(request->args["layer_id"], 9u);
    EXPECT_EQ(request->args["visible"], c.visible);
    // The request carries the control's own float widened to double, not the rounded byte divided
    // by 255.
    EXPECT_DOUBLE_EQ(request->args["opacity"].get<double>(), static_cast<double>(c.opacity)) << c.name;
    EXPECT_EQ(request->args["blend_mode"], c.mode == 2 ? "screen" : "normal");
  }
}

TEST(GraphEditor, FitKeepsTheZoomBetweenATenthAndOne) {
  NodesViewerContext context;
  context.node_width = 156;
  // A margin of 16 on each side leaves 600 x 400 to fit into, with its centre at (316, 216).
  const ImRect area(ImVec2(0, 0), ImVec2(632, 432));
  WorkingGraph empty;
  // Without nodes there is no box to fit, so the answer is empty and callers must test it.
  EXPECT_FALSE(fit_graph_view(empty, context, area));

  WorkingGraph one;
  one.insert(ImVec2(100, 100), engine::Node{std::nullopt, 0, {}, engine::NodeKind::Output{}});
  const auto single = fit_graph_view(one, context, area);
  ASSERT_TRUE(single);
  // The box is 156 + 24 = 180 each way, so 400 / 180 would allow a zoom of about 2.2. The fit
  // never enlarges beyond 1.
  EXPECT_FLOAT_EQ(single->zoom, 1.0f);
  // Box 100..280 each way, centred in 16..616 x 16..416.
  EXPECT_FLOAT_EQ(single->offset.x, 316.0f - 190.0f);
  EXPECT_FLOAT_EQ(single->offset.y, 216.0f - 190.0f);

  WorkingGraph wide;
  wide.insert(ImVec2(0, 0), engine::Node{std::nullopt, 0, {}, engine::NodeKind::Output{}});
  wide.insert(ImVec2(20000, 0), engine::Node{std::nullopt, 1, {}, engine::NodeKind::Output{}});
  // 600 / 20180 is about 0.03, and the zoom stops at 0.2 instead, so a graph this wide is not
  // wholly in view.
  EXPECT_FLOAT_EQ(fit_graph_view(wide, context, area)->zoom, 0.2f);

  // 600 / 1200 wide beats 400 / 180 high.
  WorkingGraph half;
  half.insert(ImVec2(0, 0), engine::Node{std::nullopt, 0, {}, engine::NodeKind::Output{}});
  // 1020 plus the 180 of the second node's box gives the width of 1200.
  half.insert(ImVec2(1020, 0), engine::Node{std::nullopt, 1, {}, engine::NodeKind::Output{}});
  EXPECT_FLOAT_EQ(fit_graph_view(half, context, area)->zoom, 0.5f);

  // Linked layer nodes are taller: 1.4 node widths + 24.
  context.linked = true;
  WorkingGraph tall;
  tall.insert(ImVec2(0, 0), engine::Node{std::nullopt, 0, {}, engine::NodeKind::Layer{0}});
  const auto layer = fit_graph_view(tall, context, area);
  // The height is 156 * 1.4 + 24 = 242.4, still under 400, so the zoom stays 1 and the offset is
  // 216 - 121.2 = 94.8.
  EXPECT_FLOAT_EQ(layer->offset.y, 216.0f - (156.0f * 1.4f + 24.0f) / 2.0f);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
