// The drop planner, the refusal order, the group depth measure and the
// geometry of a drop (position in a row, auto-scroll near the edges).

#include "desktop/panels/layers/drop_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layer_documents.h"

namespace tavelu::desktop {
namespace {

using testing::adjustment_item;
using testing::group_item;
using testing::layer_item;

// Root: layers 1..6 bottom first.
DropTreeSnapshot flat_stack() {
  DropTreeEntry root;
  for (std::uint64_t id = 1; id <= 6; ++id) root.children.push_back(layer_item(id));
  return DropTreeSnapshot{{root}, {}};
}

// Root: layer 1, group 10, shared controller 30. Group 10: layer 2, group
// 11, layer 3. Group 11: layer 4.
DropTreeSnapshot grouped_stack() {
  return DropTreeSnapshot{{DropTreeEntry{0, {layer_item(1), group_item(10), adjustment_item(30)}},
                           DropTreeEntry{10, {layer_item(2), group_item(11), layer_item(3)}},
                           DropTreeEntry{11, {layer_item(4)}}},
                          {30}};
}

// Groups 101 (at the root) to 108, each inside the one before; layer 1 at
// the root, layer 2 inside 108, group 200 (with group 201 inside) at the root.
DropTreeSnapshot nested_stack() {
  DropTreeSnapshot tree;
  tree.entries.push_back(DropTreeEntry{0, {layer_item(1), group_item(101), group_item(200)}});
  for (std::uint64_t id = 101; id < 108; ++id) tree.entries.push_back(DropTreeEntry{id, {group_item(id + 1)}});
  tree.entries.push_back(DropTreeEntry{108, {layer_item(2)}});
  tree.entries.push_back(DropTreeEntry{200, {group_item(201)}});
  tree.entries.push_back(DropTreeEntry{201, {}});
  return tree;
}

struct PlanCase {
  const char* name;
  DropTreeSnapshot tree;
  std::vector<engine::GroupItem> items;
  engine::GroupItem target;
  DropPosition position;
  std::optional<DropDestination> destination;
  std::string_view refusal;
};

TEST(LayerDropPlan, PlansAndRefusals) {
  const PlanCase cases[] = {
      {"onto its own row", flat_stack(), {layer_item(3)}, layer_item(3), DropPosition::above, {}, same_position_refusal},
      // Position 3 dropped below 4: raw slot 4, index 3, which is itself.
      {"between itself and the next", flat_stack(), {layer_item(4)}, layer_item(5), DropPosition::below, {},
       same_position_refusal},
      {"one step up", flat_stack(), {layer_item(4)}, layer_item(5), DropPosition::above, DropDestination{0, 4}, {}},
      {"above the topmost", flat_stack(), {layer_item(1), layer_item(2)}, layer_item(6), DropPosition::above,
       DropDestination{0, 4}, {}},
      {"to the bottom", flat_stack(), {layer_item(6)}, layer_item(1), DropPosition::below, DropDestination{0, 0}, {}},
      {"nothing dragged", flat_stack(), {}, layer_item(1), DropPosition::above, {}, same_position_refusal},
      {"into a group at its top", grouped_stack(), {layer_item(1)}, group_item(10), DropPosition::into,
       DropDestination{10, 3}, {}},
      {"into a group holding one of the items", grouped_stack(), {layer_item(1), layer_item(3)}, group_item(10),
       DropPosition::into, DropDestination{10, 2}, {}},
      {"into a layer row", grouped_stack(), {layer_item(1)}, layer_item(2), DropPosition::into, {},
       stack_changed_refusal},
      {"target missing from the snapshot", grouped_stack(), {layer_item(1)}, layer_item(9), DropPosition::above, {},
       stack_changed_refusal},
      {"a group into its own child", grouped_stack(), {group_item(10)}, group_item(11), DropPosition::into, {},
       group_in_itself_refusal},
      {"a group beside its own grandchild", grouped_stack(), {group_item(10)}, layer_item(4), DropPosition::above, {},
       group_in_itself_refusal},
      {"a shared controller into a group", grouped_stack(), {adjustment_item(30)}, group_item(10), DropPosition::into,
       {}, shared_at_root_refusal},
      {"a shared controller beside a root item", grouped_stack(), {adjustment_item(30)}, layer_item(1),
       DropPosition::below, DropDestination{0, 0}, {}},
      {"a layer into the deepest group", nested_stack(), {layer_item(1)}, group_item(108), DropPosition::into,
       DropDestination{108, 1}, {}},
      {"a group into the deepest group", nested_stack(), {group_item(201)}, group_item(108), DropPosition::into, {},
       depth_limit_refusal},
      {"a flat group at depth 8", nested_stack(), {group_item(201)}, group_item(107), DropPosition::into,
       DropDestination{107, 1}, {}},
      {"a two-level group at depth 8", nested_stack(), {group_item(200)}, group_item(107), DropPosition::into, {},
       depth_limit_refusal},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DropPlan plan = plan_layer_drop(c.tree, c.items, c.target, c.position);
    if (c.destination) {
      ASSERT_TRUE(plan.ok()) << plan.error();
      EXPECT_EQ(*plan, *c.destination);
    } else {
      ASSERT_FALSE(plan.ok());
      EXPECT_EQ(plan.error(), c.refusal);
    }
  }
}

TEST(LayerDropPlan, RefusalsInTheirOrder) {
  struct Case {
    const char* name;
    std::uint64_t identity;
    std::uint64_t revision;
    DragRefusalFacts facts;
    std::optional<std::string_view> refusal;
  };
  const DragRefusalFacts idle{7, 40, false, true, false};
  const Case cases[] = {
      {"another document", 8, 40, idle, stack_changed_refusal},
      {"stale revision with filters on", 7, 39, {7, 40, true, true, false}, stack_changed_refusal},
      {"filters on", 7, 40, {7, 40, true, false, true}, filters_on_refusal},
      {"free compositing", 7, 40, {7, 40, false, false, true}, free_compositing_refusal},
      {"contact open", 7, 40, {7, 40, false, true, true}, contact_open_refusal},
      {"nothing in the way", 7, 40, idle, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_layer_drag_refusal(c.identity, c.revision, c.facts), c.refusal);
  }
}

TEST(LayerDropPlan, GroupDepthWithinItsBudget) {
  // Group 1 holds a layer and the empty group 2.
  const std::vector<DropTreeEntry> entries = {DropTreeEntry{0, {group_item(1)}},
                                              DropTreeEntry{1, {layer_item(5), group_item(2)}}, DropTreeEntry{2, {}}};
  EXPECT_EQ(*group_subtree_depth(entries, 1, 8), 2u);
  EXPECT_EQ(*group_subtree_depth(entries, 2, 1), 1u);
  EXPECT_EQ(group_subtree_depth(entries, 1, 1).error(), depth_limit_refusal);
  EXPECT_EQ(group_subtree_depth(entries, 9, 8).error(), stack_changed_refusal);
  EXPECT_EQ(group_subtree_depth(entries, 2, 0).error(), depth_limit_refusal);
}

TEST(LayerDropPlan, PositionWithinARow) {
  struct Case {
    float y;
    bool group;
    DropPosition position;
  };
  // A row from 100 to 120.
  const Case cases[] = {{100, false, DropPosition::above}, {109.9f, false, DropPosition::above},
                        {110, false, DropPosition::below}, {100, true, DropPosition::above},
                        {104.9f, true, DropPosition::above}, {105, true, DropPosition::into},
                        {114.9f, true, DropPosition::into}, {115, true, DropPosition::below}};
  for (const Case& c : cases)
    EXPECT_EQ(drop_position_in_row(100, 120, c.y, c.group), c.position) << c.y << (c.group ? " group" : " layer");
}

TEST(LayerDropPlan, AutoScrollNearTheEdges) {
  struct Case {
    const char* name;
    float frame_time;
    float y;
    float hit_height;
    float expected;
  };
  // Control height 24: the edge is 0.9 × 24 = 21.6 unless the list is
  // shorter than 21.6 / 0.22 ≈ 98 px. Clip from 100 to 600.
  const Case cases[] = {
      {"5 px below the top", 0.05f, 105, 500, 0.05f * (21.6f - 5) * 16},
      {"a long frame is capped", 0.2f, 105, 500, 0.05f * (21.6f - 5) * 16},
      {"at the edge", 0.05f, 121.6f, 500, 0},
      {"in the middle", 0.05f, 350, 500, 0},
      {"5 px above the bottom", 0.05f, 595, 500, -0.05f * (21.6f - 5) * 16},
      {"a short list has a narrow edge", 0.05f, 105, 50, 0.05f * (11.0f - 5) * 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(drag_auto_scroll(c.frame_time, 24, 100, 600, c.hit_height, c.y), c.expected, 1e-3);
  }
  EXPECT_NEAR(drag_auto_scroll(0.05f, 24, 100, 600, 500, 105), 13.28f, 1e-3);
}

TEST(LayerDropPlan, SnapshotAndDraggedItems) {
  engine::Document document = testing::layer_document(4);
  document.layers.active = 1;
  document.layers.selected_ids = {2, 4};
  // An unselected layer goes alone; a selected one takes the selection.
  EXPECT_EQ(dragged_items(document, layer_item(3)), std::vector<engine::GroupItem>{layer_item(3)});
  EXPECT_EQ(dragged_items(document, layer_item(4)), (std::vector<engine::GroupItem>{layer_item(2), layer_item(4)}));
  const DropTreeSnapshot flat = snapshot_drop_tree(document);
  ASSERT_EQ(flat.entries.size(), 1u);
  EXPECT_EQ(flat.entries[0].children.size(), 4u);

  engine::GroupTree tree;
  tree.roots = {layer_item(1), group_item(5)};
  tree.groups = {testing::group(5, "G", {layer_item(2), layer_item(3), layer_item(4)})};
  engine::Adjustment shared;
  shared.id = 7;
  shared.body.target_layer_ids = std::vector<std::uint64_t>{2};
  engine::Adjustment below;
  below.id = 8;
  tree.adjustments = {shared, below};
  document.layers.groups = tree;
  const DropTreeSnapshot grouped = snapshot_drop_tree(document);
  ASSERT_EQ(grouped.entries.size(), 2u);
  EXPECT_EQ(grouped.entries[1].parent_id, 5u);
  EXPECT_EQ(grouped.shared, std::vector<std::uint64_t>{7});

  const json::Value args = group_move_drop_arguments(std::vector{layer_item(2), group_item(5)}, DropDestination{0, 1});
  EXPECT_EQ(args, json::Value::parse(R"({"items":[{"kind":"layer","id":2},{"kind":"group","id":5}],"parent_id":0,"index":1})"));
}

}  // namespace
}  // namespace tavelu::desktop
