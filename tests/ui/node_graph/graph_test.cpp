/*
 * Checks how a node graph stores nodes and wires, and how its view zooms, using plain values and
 * no ImGui context. Nodes live in numbered slots that are taken again after a removal, and a wire
 * joins an output pin to an input pin, each written as a node index and a pin number. Because an
 * index can come to mean another node, removal also has to clear the wires at that index, or the
 * next node in the slot would inherit them.
 */
#include "ui/node_graph/graph.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/node_graph/view.h"

namespace tavelu::ui::node_graph {
namespace {

TEST(NodeGraphSlots, AFreedSlotIsTakenByTheNextNode) {
  NodeGraph<std::string> graph;
  EXPECT_EQ(graph.insert(ImVec2(0, 0), "a"), 0u);
  EXPECT_EQ(graph.insert(ImVec2(10, 0), "b"), 1u);
  EXPECT_EQ(graph.insert(ImVec2(20, 0), "c"), 2u);
  graph.remove(1);
  EXPECT_FALSE(graph.contains(1));
  EXPECT_EQ(graph.find(1), nullptr);
  EXPECT_EQ(graph.indexes(), (std::vector<NodeIndex>{0, 2}));
  // Index 1 is about to be handed out again, so the index alone cannot tell the old node from the
  // new one; the generation has to differ.
  const std::uint64_t removed = graph.generation(1);
  EXPECT_EQ(graph.insert(ImVec2(5, 5), "d", false), 1u);
  EXPECT_NE(graph.generation(1), removed);
  EXPECT_EQ(graph[1], "d");
  EXPECT_FALSE(graph.placement(1).open);
  EXPECT_EQ(graph.placement(1).position.x, 5);
  graph.remove(0);
  graph.remove(2);
  graph.remove(2);  // an empty slot: nothing
  EXPECT_EQ(graph.size(), 1u);
  EXPECT_EQ(graph.insert(ImVec2(0, 0), "e"), 0u);
  EXPECT_EQ(graph.insert(ImVec2(0, 0), "f"), 2u);
  EXPECT_EQ(graph.insert(ImVec2(0, 0), "g"), 3u);
  EXPECT_EQ(graph.slot_count(), 4u);
}

TEST(NodeGraphSlots, RemovingANodeDropsTheWiresAtItsEndsOnly) {
  NodeGraph<int> graph;
  for (int i = 0; i < 3; ++i) graph.insert(ImVec2(0, 0), i);
  WireSet& wires = graph.wires();
  EXPECT_TRUE(wires.insert(Wire{{0, 0}, {1, 0}}));
  EXPECT_FALSE(wires.insert(Wire{{0, 0}, {1, 0}}));  // at most once
  wires.insert(Wire{{0, 0}, {2, 0}});
  wires.insert(Wire{{1, 0}, {2, 1}});
  wires.insert(Wire{{2, 0}, {0, 0}});
  // Of the four wires, 0 to 1 starts elsewhere and 1 to 2 ends elsewhere, yet both touch node 1
  // and go; the two between 0 and 2 stay.
  graph.remove(1);
  EXPECT_EQ(wires.size(), 2u);
  EXPECT_TRUE(wires.contains(Wire{{0, 0}, {2, 0}}));
  EXPECT_TRUE(wires.contains(Wire{{2, 0}, {0, 0}}));
}

TEST(NodeGraphSlots, WiresByPin) {
  WireSet wires;
  wires.insert(Wire{{0, 0}, {1, 0}});
  wires.insert(Wire{{0, 0}, {2, 0}});
  wires.insert(Wire{{0, 1}, {2, 1}});
  wires.insert(Wire{{3, 0}, {1, 0}});
  EXPECT_EQ(wires.targets_of(OutPin{0, 0}), (std::vector<InPin>{{1, 0}, {2, 0}}));
  EXPECT_EQ(wires.sources_of(InPin{1, 0}), (std::vector<OutPin>{{0, 0}, {3, 0}}));
  EXPECT_EQ(wires.drop_input(InPin{1, 0}), 2u);
  EXPECT_EQ(wires.drop_output(OutPin{0, 1}), 1u);
  EXPECT_EQ(wires.size(), 1u);
  EXPECT_TRUE(wires.contains(Wire{{0, 0}, {2, 0}}));
}

TEST(NodeGraphView, ZoomKeepsTheAnchorAndTheRange) {
  const ViewTransform view{ImVec2(100, 50), 1.0f};
  const ImVec2 anchor(300, 200);
  const ZoomRange range{0.2f, 2.0f};
  struct Case {
    float start;
    float factor;
    float zoom;
  };
  // The product start × factor is cut to 0.2..2: 1.5 × 1.5 = 2.25 gives 2, and 1 × 0.1 gives 0.2.
  const Case cases[] = {
      {1.0f, 1.5f, 1.5f}, {1.5f, 1.5f, 2.0f}, {1.0f, 0.1f, 0.2f},
      // A view set outside the range (a fit may set any zoom) only moves towards it.
      {0.05f, 1.1f, 0.055f}, {0.05f, 0.5f, 0.05f}, {3.0f, 1.1f, 3.0f}, {3.0f, 0.5f, 1.5f},
  };
  for (const Case& c : cases) {
    ViewTransform start = view;
    start.zoom = c.start;
    // The graph point under the anchor before the zoom must land on the same screen pixel
    // afterwards.
    const ImVec2 graph_point = start.to_graph(anchor);
    const ViewTransform zoomed = zoom_view_at(start, anchor, c.factor, range);
    EXPECT_FLOAT_EQ(zoomed.zoom, c.zoom) << c.start << " × " << c.factor;
    const ImVec2 back = zoomed.to_screen(graph_point);
    EXPECT_NEAR(back.x, anchor.x, 1e-3) << c.start;
    EXPECT_NEAR(back.y, anchor.y, 1e-3) << c.start;
  }
}

}  // namespace
}  // namespace tavelu::ui::node_graph
