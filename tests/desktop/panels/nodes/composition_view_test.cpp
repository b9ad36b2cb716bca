// The Actual Composition page: graph.read only when the composition inputs
// change (and a failing query not again until they do), the columns of the
// layout, dragged places kept across a refresh, what the nodes say, and the
// fit of the view.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "desktop/panels/nodes/composition/composition_nodes.h"
#include "desktop/panels/nodes/composition/composition_view.h"
#include "desktop/panels/panel_harness.h"
#include "engine/document/document.h"
#include "engine/forms/compositing_graph.h"

namespace tavelu::desktop::nodes {
namespace {

using json::Value;

// Wraps the real graph.read in a call counter with a switch to make it fail. The returned query
// holds a pointer to this object, so the object must outlive the query and stay where it is.
struct CountingQuery {
  App* app = nullptr;
  int calls = 0;
  bool failing = false;
  CompositionQuery query() {
    return [this](const Action& action) -> Result<Value, ActionError> {
      ++calls;
      if (failing) return fail(ActionError{"graph_read", "Graph could not be read"});
      return application::execute_action(app->session(), action, true);
    };
  }
};

// Edits go through the session as actions. ASSERT_TRUE returns only from this helper, so after a
// failed action the calling test runs on.
void run(App& app, const char* action, Value args) {
  auto answer = application::execute_action(app.session(), Action{action, std::move(args), {}}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
}

TEST(CompositionView, QueriesOnlyWhenTheCompositionInputsChange) {
  PanelHarness panel("composition-queries", ImVec2(600, 700));
  App& app = panel.app();
  CompositionViewState state;
  CountingQuery counting{&app};
  const CompositionQuery query = counting.query();
  // The inputs are built anew each frame while state lives on outside, so the view must tell from
  // their contents whether a query is due.
  const auto show = [&](App& shown) {
    CompositionViewInputs inputs{&shown.session().document, 120, 26, {}};
    show_composition_view(state, inputs, query);
  };
  panel.frame(show);
  EXPECT_EQ(counting.calls, 1);
  EXPECT_TRUE(state.error.empty()) << state.error;
  panel.frames(10, show);
  EXPECT_EQ(counting.calls, 1);

  const std::uint64_t layer = app.session().document.layers.records[0].id;
  run(app, "layer.set", Value{{"layer_id", layer}, {"opacity", 0.5}});
  panel.frames(3, show);
  EXPECT_EQ(counting.calls, 2);

  // A failing query shows its message and is not asked again until an input changes.
  counting.failing = true;
  run(app, "layer.set", Value{{"layer_id", layer}, {"visible", false}});
  panel.frames(5, show);
  EXPECT_EQ(counting.calls, 3);
  EXPECT_EQ(state.error, "Graph could not be read");
  EXPECT_TRUE(state.view_graph.indexes().empty());
  counting.failing = false;
  // Clearing the failing flag changes no input, so it is this edit that lets the view ask again.
  run(app, "layer.set", Value{{"layer_id", layer}, {"visible", true}});
  panel.frames(2, show);
  EXPECT_EQ(counting.calls, 4);
  EXPECT_TRUE(state.error.empty());
  EXPECT_FALSE(state.view_graph.indexes().empty());
}

// A graph.read answer around an effective graph.
Value answer_of(const Value& graph, Value groups = Value::object()) {
  // renderer_mix is a string where a boolean belongs, so a reader of this answer has to fall back
  // to false for it while taking renderer_transparent as given.
  return Value{{"result", Value{{"effective_graph", graph}, {"groups", std::move(groups)},
                                {"renderer_transparent", true}, {"renderer_mix", "yes"}}}};
}

// Every node is sent at (0, 0), so any spread seen in the view comes from the layout and not from
// the answer.
Value node(std::uint32_t id, Value kind) {
  kind["id"] = id;
  kind["position"] = Value::array({0, 0});
  return kind;
}

// Layer 1 and transparent base 4 feed blend 2, which feeds output 3. The base goes to input 0 of
// the blend and the layer to input 1, the foreground.
Value chain_graph() {
  return Value{{"enabled", true},
               {"linked", false},
               {"nodes", Value::array({node(1, {{"kind", "layer"}, {"index", 0}}),
                                       node(2, {{"kind", "blend"}, {"mode", "normal"}, {"opacity", 1}}),
                                       node(3, {{"kind", "output"}}), node(4, {{"kind", "transparent"}})})},
               {"edges", Value::array({Value{{"from", 4}, {"to", 2}, {"input", 0}},
                                       Value{{"from", 1}, {"to", 2}, {"input", 1}},
                                       Value{{"from", 2}, {"to", 3}, {"input", 0}}})}};
}

// Places are keyed by node id, since ids stay the same across refreshes while the slots belong to
// the widget's graph.
std::map<std::uint32_t, ImVec2> places(const CompositionViewState& state) {
  std::map<std::uint32_t, ImVec2> at;
  for (const auto slot : state.view_graph.indexes()) at[state.view_graph[slot].id] = state.view_graph.placement(slot).position;
  return at;
}

TEST(CompositionView, ColumnsByDepthAndDraggedPlacesKept) {
  engine::Document document;
  CompositionViewState state;
  Value answer = answer_of(chain_graph());
  const CompositionQuery query = [&](const Action&) -> Result<Value, ActionError> { return answer; };
  refresh_composition_view(state, document, query, 10);
  ASSERT_TRUE(state.error.empty()) << state.error;
  EXPECT_TRUE(state.fit_requested);
  EXPECT_TRUE(state.renderer_transparent);
  EXPECT_FALSE(state.renderer_mix);  // not a boolean
  // layer and transparent in column 0 (rows 0, 1), blend 1, output 2.
  auto at = places(state);
  EXPECT_EQ(at[1].x, 0);
  EXPECT_EQ(at[1].y, 0);
  EXPECT_EQ(at[2].x, 100);
  EXPECT_EQ(at[2].y, 0);
  EXPECT_EQ(at[3].x, 200);
  EXPECT_EQ(at[4].x, 0);
  EXPECT_EQ(at[4].y, 60);
  EXPECT_EQ(state.view_graph.wires().size(), 3u);

  // The user drags the blend; a refresh keeps it there, unless its kind changed.
  for (const auto slot : state.view_graph.indexes())
    if (state.view_graph[slot].id == 2) state.view_graph.placement(slot).position = ImVec2(333, 44);
  // Lowered by hand, since the first refresh raised it; a refresh of a view that already has nodes
  // must leave it down, or the user's view would jump.
  state.fit_requested = false;
  refresh_composition_view(state, document, query, 10);
  EXPECT_EQ(places(state)[2].x, 333);
  EXPECT_EQ(places(state)[2].y, 44);
  EXPECT_FALSE(state.fit_requested);
  // Entry 1 of the nodes array is node 2. It turns from blend into mix, so its dragged place is
  // dropped and it returns to column 1, row 0.
  answer["result"]["effective_graph"]["nodes"][1] = node(2, {{"kind", "mix"}, {"opacity", 1}});
  refresh_composition_view(state, document, query, 10);
  EXPECT_EQ(places(state)[2].x, 100);
  EXPECT_EQ(places(state)[2].y, 0);

  // A longer path wins: an edge from the transparent base straight to the output.
  Value graph = chain_graph();
  // The base now reaches the output in one step as well as in two through the blend. Depth is the
  // longest path, so the output stays in column 2; the answer lists depths in node order 1, 2, 3,
  // 4.
  graph["edges"].push_back(Value{{"from", 4}, {"to", 3}, {"input", 0}});
  EXPECT_EQ(layout_composition_graph(engine::read_value<engine::Graph>(graph).value()),
            (std::vector<std::uint32_t>{0, 1, 2, 0}));
}

TEST(CompositionView, UnreadableAnswersEmptyTheViewAndKeepTheFacts) {
  engine::Document document;
  CompositionViewState state;
  state.renderer_transparent = true;
  // Facts left from an earlier answer. The query below succeeds but carries no effective_graph,
  // which has to give an error without wiping these.
  state.entries[3] = CompositionEntry{"Group", 1, true, EntryCompositing::isolated, EntryKind::group};
  const CompositionQuery no_graph = [](const Action&) -> Result<Value, ActionError> {
    return Value{{"result", Value::object()}};
  };
  refresh_composition_view(state, document, no_graph, 10);
  EXPECT_FALSE(state.error.empty());
  EXPECT_TRUE(state.renderer_transparent);
  EXPECT_EQ(state.entries.size(), 1u);
}

TEST(CompositionView, EntriesFromGroupsAndAdjustmentRows) {
  const Value groups = Value::array(
      {Value{{"node_id", 5}, {"name", "Sky"}, {"visible", true}, {"opacity", 0.5}, {"compositing", "pass_through"}},
       Value{{"node_id", nullptr}, {"name", "Loose"}, {"visible", true}, {"opacity", 1}},
       Value{{"node_id", 6}, {"name", "Bad"}, {"visible", "yes"}, {"opacity", 1}},
       Value{{"node_id", 7}, {"name", "Plain"}, {"visible", false}, {"opacity", 1}, {"compositing", 3}}});
  const Value rows = Value::array(
      {Value{{"kind", "layer"}, {"node_id", 1}, {"name", "L"}, {"visible", true}, {"opacity", 1}},
       Value{{"kind", "adjustment"}, {"node_id", 8}, {"name", "Levels 1"}, {"visible", false}, {"opacity", 0.25}}});
  // Three of the six rows survive, groups first: "Loose" has no node id, "Bad" has a visible that
  // is not a boolean, and the layer row is not an adjustment.
  const auto entries = read_composition_entries(groups, rows);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].first, 5u);
  EXPECT_EQ(entries[0].second, (CompositionEntry{"Sky", 0.5f, true, EntryCompositing::pass_through, EntryKind::group}));
  EXPECT_EQ(entries[1].first, 7u);
  // A compositing value of the wrong type falls back to isolated, where a wrong visible drops the
  // whole entry.
  EXPECT_EQ(entries[1].second.compositing, EntryCompositing::isolated);
  EXPECT_EQ(entries[2].first, 8u);
  EXPECT_EQ(entries[2].second, (CompositionEntry{"Levels 1", 0.25f, false, EntryCompositing::isolated,
                                                 EntryKind::adjustment}));
  EXPECT_TRUE(read_composition_entries(Value(), Value()).empty());
}

std::vector<std::string> texts(const std::vector<CompositionBodyLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.text);
  return out;
}

TEST(CompositionNodes, TitlesPinsAndBodies) {
  engine::Document document;
  // Records and rasters are parallel: a layer node's index selects from both, so index 4 needs
  // five of each.
  document.layers.records.resize(5);
  document.layers.rasters.resize(5);
  document.layers.records[4].id = 9;
  document.layers.rasters[4].opacity = 255;
  document.layers.rasters[4].visible = 0;
  std::map<std::uint32_t, CompositionEntry> entries;
  entries[2] = CompositionEntry{"Shading", 1, false, EntryCompositing::isolated, EntryKind::group};
  entries[3] = CompositionEntry{"Levels 1", 0.5f, false, EntryCompositing::isolated, EntryKind::adjustment};

  engine::Node layer{std::nullopt, 1, {}, engine::NodeKind::Layer{4}};
  // An unnamed layer is titled by its index plus one, padded to two digits: 4 gives 05.
  EXPECT_EQ(composition_node_title(layer, entries, document), "Layer 05");
  document.layers.records[4].name = "Ink";
  EXPECT_EQ(composition_node_title(layer, entries, document), "Ink");
  EXPECT_EQ(texts(composition_node_body(layer, entries, document)),
            (std::vector<std::string>{"Layer Source", "Normal \u00b7 100%", "Hidden Layers"}));

  // Node id 2 has a group entry, so name, opacity and visibility come from that entry: 100%, not
  // the node's own 0.3.
  engine::Node group{std::nullopt, 2, {}, engine::NodeKind::Blend{engine::BlendMode::normal, 0.3f}};
  EXPECT_EQ(composition_node_title(group, entries, document), "Shading");
  EXPECT_EQ(texts(composition_node_body(group, entries, document)),
            (std::vector<std::string>{"Group Composite", "Opacity: 100%", "Hidden Group", "Normal"}));
  // Id 12 has no entry, so the node's own opacity is shown, 0.3 as 30%.
  engine::Node blend{std::nullopt, 12, {}, engine::NodeKind::Blend{engine::BlendMode::normal, 0.3f}};
  EXPECT_EQ(texts(composition_node_body(blend, entries, document)), (std::vector<std::string>{"Normal", "30%"}));

  engine::NodeKind::Levels levels;
  engine::Node adjustment{std::nullopt, 3, {}, levels};
  EXPECT_EQ(texts(composition_node_body(adjustment, entries, document)),
            (std::vector<std::string>{"Adjustment Layer", "Opacity: 50%", "Hidden Adjustment", "Levels",
                                      "0 / 1.00 / 255", "0 / 255"}));
  levels.parameters.channels.green.gamma = 1.5;
  // The node was built before the gamma changed, so it has to be given the parameters again. Once
  // one channel differs, all three get a line: 6 lines become 9, red included though it is
  // unchanged.
  adjustment.kind = levels;
  const auto lines = texts(composition_node_body(adjustment, entries, document));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], "Red: 0 / 1.00 / 255");
  EXPECT_EQ(lines[7], "Green: 0 / 1.50 / 255");

  engine::Node mask{std::nullopt, 7, {}, engine::NodeKind::MaskSource{3}};
  EXPECT_EQ(composition_node_title(mask, entries, document), "Mask #3");
  EXPECT_STREQ(composition_output_pin_label(mask.kind), "Coverage");
  const engine::NodeKind apply = engine::NodeKind::ApplyMask{};
  EXPECT_STREQ(composition_input_pin_label(apply, 0), "Image");
  EXPECT_STREQ(composition_input_pin_label(apply, 1), "Coverage");
  const engine::NodeKind masked = engine::NodeKind::MaskedMix{};
  EXPECT_STREQ(composition_input_pin_label(masked, 2), "Coverage");
  EXPECT_STREQ(composition_input_pin_label(engine::NodeKind::Blend{}, 1), "Foreground");
}

TEST(CompositionView, FitCentresWithinFullSize) {
  CompositionGraph graph;
  const ImRect area(ImVec2(0, 0), ImVec2(632, 432));
  EXPECT_FALSE(fit_composition_view(graph, 100, area));
  graph.insert(ImVec2(50, 70), engine::Node{});
  // The fit works with a width of 600, the area's 632 less 32. A node 124 wide would fit several
  // times over, but the zoom stops at 1.
  const auto one = fit_composition_view(graph, 100, area);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->zoom, 1.0f);
  // The node's centre (50 + 62, 70 + 62) lands on the area's centre (316, 216).
  EXPECT_FLOAT_EQ(one->offset.x, 316 - 112);
  EXPECT_FLOAT_EQ(one->offset.y, 216 - 132);
  // The second node stands 2400 to the right, so the bounds span 2400 + 124 = 2524 and the zoom
  // falls to 600 / 2524, about 0.24.
  graph.insert(ImVec2(50 + 4 * 600, 70), engine::Node{});
  const auto wide = fit_composition_view(graph, 100, area);
  ASSERT_TRUE(wide);
  EXPECT_FLOAT_EQ(wide->zoom, 600.0f / (4 * 600 + 124));
}

}  // namespace
}  // namespace tavelu::desktop::nodes

namespace tavelu::desktop::nodes {
namespace {

// Kept places give way where they would cover a box met before them, and
// computed ones go down their column past every box.
TEST(CompositionView, PlacesKeepNodesApart) {
  struct Case {
    const char* name;
    std::vector<NodePlacing> nodes;
    std::vector<ImVec2> expected;
  };
  // Boxes 50 high in rows 60 apart leave 10 between them, more than the 5 asked for below, so they
  // stay put.
  const ImVec2 box(80, 50);
  const Case cases[] = {
      {"computed places apart stay", {{{0, 0}, std::nullopt, box}, {{0, 60}, std::nullopt, box}}, {{0, 0}, {0, 60}}},
      {"a tall node pushes the next of its column down",
       {{{0, 0}, std::nullopt, ImVec2(80, 100)}, {{0, 60}, std::nullopt, box}},
       {{0, 0}, {0, 105}}},
      {"a kept place over a computed one: the computed one goes down",
       {{{100, 0}, std::nullopt, box}, {{0, 0}, ImVec2(100, 10), box}},
       {{100, 65}, {100, 10}}},
      {"two kept places on each other: the later takes its computed place",
       {{{0, 0}, ImVec2(300, 300), box}, {{100, 0}, ImVec2(310, 310), box}},
       {{300, 300}, {100, 0}}},
      {"a kept place apart from all stays", {{{0, 0}, ImVec2(500, 40), box}, {{0, 60}, std::nullopt, box}},
       {{500, 40}, {0, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 5 is the gap kept below a box: a node 100 high sends the next to 105, and one kept at y
    // 10 with height 50 sends a computed one to 65. Kept places are settled before computed ones
    // even when they come later in the list.
    const std::vector<ImVec2> at = place_composition_nodes(c.nodes, 5);
    ASSERT_EQ(at.size(), c.expected.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(at[i].x, c.expected[i].x) << i;
      EXPECT_EQ(at[i].y, c.expected[i].y) << i;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop::nodes
