// Graph Options → Switch to Free Compositing follows the rule graph.set and
// the state checks follow: once an adjustment is gone its tree of layers
// alone allows a free graph, and Apply to Canvas goes through with the
// session recording on; with a real group the item is disabled.

#include <gtest/gtest.h>

#include "nodes_panel.h"
#include "support/frame_text.h"

namespace tavelu::desktop::nodes {
namespace {

TEST(NodesTabFreeCompositing, AppliesOnceTheAdjustmentIsGone) {
  NodesPanel nodes("nodes-free-after-adjustment");
  run(nodes.app(), "adjustment.create", json::Value{{"node_type", "compositing.curves"}, {"name", "C"}});
  run(nodes.app(), "adjustment.delete", json::Value{{"adjustment_id", 1}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Graph Options"));
  ASSERT_TRUE(nodes.choose("Switch to Free Compositing"));
  ASSERT_FALSE(nodes.app().nodes_tab->linked);
  ASSERT_TRUE(nodes.press("Apply to Canvas"));
  EXPECT_FALSE(nodes.app().session().document.compositing.graph.linked) << nodes.app().nodes_tab->status;
  EXPECT_FALSE(nodes.app().session().replay.journal_error.has_value()) << *nodes.app().session().replay.journal_error;
  run(nodes.app(), "layer.add", json::Value::object());
}

TEST(NodesTabFreeCompositing, IsDisabledWithARealGroup) {
  NodesPanel nodes("nodes-free-with-group");
  run(nodes.app(), "group.create",
      json::Value{{"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", 1}}})}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Layer Filters"));
  ASSERT_TRUE(nodes.press("Graph Options"));
  // Drawn, with the reason beside it under the pointer, and deaf to a click.
  const auto item = test::find_drawn_text(test::drawn_texts(nodes.ui()), "Switch to Free Compositing");
  ASSERT_TRUE(item);
  nodes.ui().move_pointer(item->centre());
  nodes.frames(2);
  EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(nodes.ui()), "Groups require linked layer filters."));
  nodes.ui().click(item->centre());
  nodes.frames(3);
  EXPECT_TRUE(nodes.app().nodes_tab->linked);
  EXPECT_TRUE(nodes.app().session().document.compositing.graph.linked);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
