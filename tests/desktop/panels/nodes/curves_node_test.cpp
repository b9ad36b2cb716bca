// A curves filter inserted from the layer node's menu of the Nodes tab,
// edited with the pointer in its plot: a click off every point adds one,
// a press off every point that then drags adds none; a right click on a
// point removes it, a right press on it that then drags keeps it.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "nodes_panel.h"
#include "support/frame_text.h"

namespace tavelu::desktop::nodes {
namespace {

using ui::node_graph::DrawnFrame;
using ui::node_graph::NodeIndex;

std::optional<NodeIndex> slot_of(const WorkingGraph& graph, engine::NodeKindTag tag) {
  for (const auto slot : graph.indexes())
    if (graph[slot].kind.tag() == tag) return slot;
  return std::nullopt;
}

TEST(NodesTabCurves, OnlyClicksAddAndRemovePoints) {
  NodesPanel nodes("nodes-curves-click");
  nodes.frames(3);
  const auto layer = slot_of(nodes.app().nodes_tab->widget, engine::NodeKindTag::layer);
  ASSERT_TRUE(layer);
  for (const DrawnFrame& frame : nodes.drawn())
    if (frame.node == *layer)
      nodes.ui().click(ImVec2(frame.screen.GetCenter().x, frame.screen.Min.y + 6), ui::PointerButton::secondary);
  nodes.frames(3);
  ASSERT_TRUE(nodes.choose("Insert Filter"));
  ASSERT_TRUE(nodes.choose("Curves", {"compositing.curves"}));
  nodes.frames(3);
  const auto curves = slot_of(nodes.app().nodes_tab->widget, engine::NodeKindTag::curves);
  ASSERT_TRUE(curves);
  const auto points = [&] {
    return nodes.app().nodes_tab->widget[*curves].kind.get_if<engine::NodeKind::Curves>()->curves.master.points.size();
  };
  ASSERT_EQ(points(), 2u);

  // The plot stands between the interpolation box and the count line,
  // as wide as it is high; a place low in its left third is far from
  // both end points.
  const std::vector<test::DrawnText> texts = test::drawn_texts(nodes.ui());
  const auto smooth = test::find_drawn_text(texts, "Smooth Curve");
  const auto count = test::find_drawn_text(texts, "Control Points 2/32");
  ASSERT_TRUE(smooth && count);
  const float top = smooth->max.y + 8;
  const float bottom = count->min.y - 6;
  ASSERT_GT(bottom - top, 60.0f);
  const ImVec2 at(count->min.x + 0.3f * (bottom - top), bottom - 0.1f * (bottom - top));

  // Pressed there and dragged away with the button held: no click.
  const auto press_and_drag = [&](ui::PointerButton button) {
    nodes.ui().move_pointer(at);
    nodes.ui().press(button);
    nodes.frames(1);
    for (int step = 1; step <= 5; ++step) {
      nodes.ui().move_pointer(ImVec2(at.x + 8.0f * static_cast<float>(step), at.y - 4.0f * static_cast<float>(step)));
      nodes.frames(1);
    }
    nodes.ui().release(button);
    nodes.frames(3);
  };
  press_and_drag(ui::PointerButton::primary);
  EXPECT_EQ(points(), 2u);

  // Clicked there: one point more, under the pointer.
  nodes.ui().click(at);
  nodes.frames(3);
  EXPECT_EQ(points(), 3u);

  // The new point pressed with the other button and dragged away stays;
  // clicked with it, it goes.
  press_and_drag(ui::PointerButton::secondary);
  EXPECT_EQ(points(), 3u);
  nodes.ui().click(at, ui::PointerButton::secondary);
  nodes.frames(3);
  EXPECT_EQ(points(), 2u);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
