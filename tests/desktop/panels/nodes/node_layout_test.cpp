// Where the Nodes tab's nodes stand as the graph editor draws them: the
// default linked stack of sixteen layers leaves every node clear of the
// others, at the fitted zoom and zoomed in to 100 %; filters inserted from
// the layer nodes' menus land on the blend column and Arrange Stack clears
// them, also when a filter is taller than a row of the stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/panels/nodes/stack_rules.h"
#include "nodes_panel.h"
#include "support/frame_text.h"

namespace tavelu::desktop::nodes {
namespace {

using ui::node_graph::DrawnFrame;

// The pairs of nodes whose drawn frames share any area, in graph units.
std::vector<std::string> overlaps(const std::vector<DrawnFrame>& frames, const WorkingGraph& graph) {
  std::vector<std::string> found;
  for (std::size_t a = 0; a < frames.size(); ++a) {
    for (std::size_t b = a + 1; b < frames.size(); ++b) {
      const DrawnFrame& p = frames[a];
      const DrawnFrame& q = frames[b];
      const bool apart = p.position.x + p.size.x <= q.position.x || q.position.x + q.size.x <= p.position.x ||
                         p.position.y + p.size.y <= q.position.y || q.position.y + q.size.y <= p.position.y;
      if (apart) continue;
      std::string pair = std::to_string(graph[p.node].id);
      pair.append(" and ").append(std::to_string(graph[q.node].id));
      found.push_back(std::move(pair));
    }
  }
  return found;
}

std::vector<ui::node_graph::NodeIndex> slots_of(const WorkingGraph& graph, engine::NodeKindTag tag) {
  std::vector<ui::node_graph::NodeIndex> slots;
  for (const auto slot : graph.indexes())
    if (graph[slot].kind.tag() == tag) slots.push_back(slot);
  return slots;
}

TEST(NodesTabLayout, TheDefaultStackOfSixteenLayersOverlapsNowhere) {
  NodesPanel nodes("nodes-layout-sixteen");
  for (int i = 0; i < 15; ++i) run(nodes.app(), "layer.add");
  nodes.frames(3);
  const WorkingGraph& graph = nodes.app().nodes_tab->widget;
  ASSERT_EQ(graph.size(), 32u);  // 16 layers, 15 blends, the output
  std::vector<DrawnFrame> frames = nodes.drawn();
  ASSERT_EQ(frames.size(), graph.size());
  EXPECT_EQ(overlaps(frames, graph), std::vector<std::string>{}) << "zoom " << nodes.zoom();

  // Zoomed in around the middle of the graph to 100 % and a little more.
  ui::node_graph::DrawnFrame middle = frames[frames.size() / 2];
  nodes.ui().move_pointer(middle.screen.GetCenter());
  nodes.ui().wheel(0, 18);
  nodes.frames(3);
  ASSERT_GE(nodes.zoom(), 1.0f);
  frames = nodes.drawn();
  ASSERT_EQ(frames.size(), graph.size());
  EXPECT_EQ(overlaps(frames, graph), std::vector<std::string>{}) << "zoom " << nodes.zoom();
}

TEST(NodesTabLayout, ArrangeStackClearsInsertedFilters) {
  NodesPanel nodes("nodes-layout-arrange");
  run(nodes.app(), "layer.add");
  nodes.frames(3);
  ASSERT_EQ(nodes.zoom(), 1.0f);
  // A curves filter behind each layer node, from the node's menu.
  for (const auto layer : slots_of(nodes.app().nodes_tab->widget, engine::NodeKindTag::layer)) {
    for (const DrawnFrame& frame : nodes.drawn()) {
      if (frame.node != layer) continue;
      nodes.ui().click(ImVec2(frame.screen.GetCenter().x, frame.screen.Min.y + 6), ui::PointerButton::secondary);
    }
    nodes.frames(3);
    ASSERT_TRUE(nodes.choose("Insert Filter"));
    ASSERT_TRUE(nodes.choose("Curves", {"compositing.curves"}));
  }
  const WorkingGraph& graph = nodes.app().nodes_tab->widget;
  ASSERT_EQ(slots_of(graph, engine::NodeKindTag::curves).size(), 2u);
  // They stand where the blend node is, and the lower one on its neighbour.
  EXPECT_NE(overlaps(nodes.drawn(), graph), std::vector<std::string>{});

  ImGui::SetCurrentContext(nodes.ui().context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  ASSERT_NE(window, nullptr);
  const ImGuiID options = test::item_id(window, "Graph Options");
  std::map<ImGuiID, ImVec2> toolbar;
  for (float inset = 100.0f; inset < 400.0f && !toolbar.contains(options); inset += 30.0f)
    toolbar = test::walk_items(nodes.ui(), nodes.body(), window, 2.0f, inset);
  ASSERT_TRUE(toolbar.contains(options));
  nodes.ui().click(toolbar.at(options));
  nodes.frames(3);
  ASSERT_TRUE(nodes.choose("Arrange Stack"));
  nodes.frames(2);
  const std::vector<DrawnFrame> frames = nodes.drawn();
  ASSERT_EQ(frames.size(), graph.size());
  EXPECT_EQ(overlaps(frames, graph), std::vector<std::string>{});
}

// A filter whose "extra" parameter has no type: the node edits it as JSON
// text. Half typed, the text keeps the note "Incomplete JSON" under the
// field in every frame until it parses, inside the node, whose frame keeps
// its size and covers no node it did not cover before.
TEST(NodesTabLayout, IncompleteJsonStaysUnderItsFieldInsideTheNode) {
  NodesPanel nodes("nodes-incomplete-json");
  App& app = nodes.app();
  plugins::NodeTypeDescriptor type = app.node_descriptors.at("compositing.filter");
  type.id = "test.filter-with-extra";
  type.title = "Filter With Extra";
  type.parameters_schema["properties"]["extra"] = json::Value{{"title", "Extra"}};
  app.node_descriptors.emplace(type.id, type);
  nodes.frames(3);
  WorkingGraph& graph = app.nodes_tab->widget;
  const std::vector<ui::node_graph::NodeIndex> layers = slots_of(graph, engine::NodeKindTag::layer);
  ASSERT_EQ(layers.size(), 1u);
  const std::optional<ui::node_graph::NodeIndex> filter = insert_filter_after(graph, layers.front(), type);
  ASSERT_TRUE(filter);
  nodes.frames(3);
  const auto frame_of = [&](ui::node_graph::NodeIndex node) {
    for (const DrawnFrame& frame : nodes.drawn())
      if (frame.node == node) return frame;
    ADD_FAILURE() << "node not drawn";
    return DrawnFrame{};
  };
  const DrawnFrame before = frame_of(*filter);
  const std::vector<std::string> covered = overlaps(nodes.drawn(), graph);
  std::optional<test::DrawnText> field;
  for (const test::DrawnText& text : test::drawn_texts(nodes.ui()))
    if (text.text == "null" && before.screen.Contains(text.centre())) field = text;
  ASSERT_TRUE(field) << "no JSON text in the node";

  nodes.ui().click(field->centre());
  nodes.frames(2);
  nodes.ui().key(ui::Key::A, true, {.ctrl = true});
  nodes.frames(1);
  nodes.ui().key(ui::Key::A, false);
  nodes.frames(1);
  nodes.ui().type("[1,");
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    nodes.frames(1);
    const std::vector<test::DrawnText> texts = test::drawn_texts(nodes.ui());
    const std::optional<test::DrawnText> note = test::find_drawn_text(texts, "Incomplete JSON");
    ASSERT_TRUE(note) << "no note while the text does not parse";
    const DrawnFrame now = frame_of(*filter);
    EXPECT_TRUE(now.screen.Contains(ImRect(note->min, note->max))) << "the note lies outside its node";
    EXPECT_GT(note->min.y, field->max.y) << "the note is not under the field";
    EXPECT_EQ(now.size.x, before.size.x) << "the node grew wider";
    EXPECT_EQ(now.size.y, before.size.y) << "the node grew taller";
    EXPECT_EQ(overlaps(nodes.drawn(), graph), covered);
  }
  nodes.ui().type("2]");
  nodes.frames(2);
  EXPECT_FALSE(test::find_drawn_text(test::drawn_texts(nodes.ui()), "Incomplete JSON"));
}

// Canvas Output dragged by its header toward the editor's right edge and
// past it: its body keeps the node's width, so its note keeps its lines
// and the node its size wherever it sits.
TEST(NodesTabLayout, ANodeNearTheRightEdgeKeepsItsBody) {
  NodesPanel nodes("nodes-body-at-the-edge");
  nodes.frames(3);
  const WorkingGraph& graph = nodes.app().nodes_tab->widget;
  const std::vector<ui::node_graph::NodeIndex> outputs = slots_of(graph, engine::NodeKindTag::output);
  ASSERT_EQ(outputs.size(), 1u);
  const auto frame_of = [&] {
    for (const DrawnFrame& frame : nodes.drawn())
      if (frame.node == outputs.front()) return frame;
    ADD_FAILURE() << "Canvas Output not drawn";
    return DrawnFrame{};
  };
  const std::string note = "Canvas and Export Use This Output";
  // The note's first line as drawn in the node, "" when none.
  const auto first_note_line = [&](const DrawnFrame& frame) {
    for (const test::DrawnText& text : test::drawn_texts(nodes.ui()))
      if (frame.screen.Contains(text.centre()) && text.text.size() >= 2 && note.starts_with(text.text))
        return text.text;
    return std::string();
  };
  const DrawnFrame start = frame_of();
  const std::string line = first_note_line(start);
  ASSERT_TRUE(note.starts_with(line) && line.size() > std::string("Canvas").size()) << line;
  ImGui::SetCurrentContext(nodes.ui().context());
  const ImGuiWindow* panel = ImGui::FindWindowByName("panel");
  ASSERT_NE(panel, nullptr);
  const float right = panel->InnerClipRect.Max.x;
  // The node's right edge a little inside the edge, then a third and two
  // thirds of the node past it.
  for (const float past : {-8.0f, start.screen.GetWidth() / 3, 2 * start.screen.GetWidth() / 3}) {
    SCOPED_TRACE(past);
    const DrawnFrame before = frame_of();
    const ImVec2 from(before.screen.GetCenter().x, before.screen.Min.y + 6);
    const float dx = right + past - before.screen.Max.x;
    nodes.ui().move_pointer(from);
    nodes.ui().press();
    nodes.frames(1);
    for (int step = 1; step <= 4; ++step) {
      nodes.ui().move_pointer(ImVec2(from.x + dx * static_cast<float>(step) / 4, from.y));
      nodes.frames(1);
    }
    nodes.ui().release();
    nodes.frames(3);
    const DrawnFrame now = frame_of();
    EXPECT_NEAR(now.screen.Max.x, right + past, 1.0f) << "the drag did not place the node";
    EXPECT_EQ(now.size.x, start.size.x) << "the node changed its width";
    EXPECT_EQ(now.size.y, start.size.y) << "the node changed its height";
    // The same first line, past the edge as far as the edge leaves it.
    const std::string shown = first_note_line(now);
    if (past < 0) {
      EXPECT_EQ(shown, line);
    } else {
      EXPECT_TRUE(line.starts_with(shown)) << shown;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop::nodes
