// The tree edits: where a split puts the old content and the new leaf (its
// whole subtree re-indexed), how removing a leaf lifts the sibling's
// subtree, tab removal, floating surfaces and the focused leaf.

#include "desktop/docking/tree_edits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/docking/layout_validation.h"
#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// The tabs are plain values that compare equal by content, so the same constant can be placed in a
// tree, looked for with find_tab and compared with what comes back.
constexpr PanelTab canvas = builtin_tab(PanelKind::canvas);
constexpr PanelTab tools = builtin_tab(PanelKind::tools);
constexpr PanelTab color = builtin_tab(PanelKind::color);
constexpr PanelTab brush = builtin_tab(PanelKind::brush);
constexpr PanelTab navigator = builtin_tab(PanelKind::navigator);
constexpr PanelTab layers = builtin_tab(PanelKind::layers);

// The heap positions below a root, level by level: root 2 has children 5, 6
// and grandchildren 11..14.
TEST(TreeEdits, SubtreePositionsFollowTheHeap) {
  // A node n has its children at 2n + 1 and 2n + 2. The last entry checks the step to a further
  // level: relative 7 is the first position three levels below the root, the left child of 11, so
  // 2 * 11 + 1 = 23.
  const std::vector<std::size_t> below_two = {2, 5, 6, 11, 12, 13, 14, 23};
  for (std::size_t relative = 0; relative < below_two.size(); ++relative)
    EXPECT_EQ(subtree_position(2, relative), below_two[relative]) << relative;
  // Below root 0 the subtree is the whole tree, so each relative position must map to itself.
  for (std::size_t relative = 0; relative < 20; ++relative) EXPECT_EQ(subtree_position(0, relative), relative);
}

TEST(TreeEdits, SplitsPlaceTheNewLeafOnTheSideNamed) {
  struct Case {
    SplitSide side;
    SplitAxis axis;
    SplitHalves halves;
  };
  // The pair is old node, then new node. Splitting node 0 gives children 1 (left or above) and 2
  // (right or below), so a new leaf on the left takes 1 and pushes the old content to 2, hence {2,
  // 1}.
  const Case cases[] = {
      {SplitSide::left, SplitAxis::horizontal, {2, 1}},
      {SplitSide::right, SplitAxis::horizontal, {1, 2}},
      {SplitSide::above, SplitAxis::vertical, {2, 1}},
      {SplitSide::below, SplitAxis::vertical, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    DockTree edited = tree({leaf({canvas})});
    const auto halves = split_node(edited, 0, c.side, 0.25f, {layers});
    ASSERT_TRUE(halves.ok());
    EXPECT_EQ(*halves, c.halves);
    ASSERT_EQ(edited.nodes.size(), 3u);
    const DockSplit* root = split_of(edited.nodes[0]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->axis, c.axis);
    // The fraction is stored as passed for all four sides; it does not become 0.75 when the new
    // leaf goes right or below.
    EXPECT_EQ(root->fraction, 0.25f);
    EXPECT_EQ(edited.nodes[c.halves.old_node], leaf({canvas}));
    EXPECT_EQ(edited.nodes[c.halves.new_node], leaf({layers}));
  }
}

TEST(TreeEdits, SplittingASplitMovesItsWholeSubtree) {
  // 0: H(0.6) [1: V(0.3) [3: canvas, 4: tools], 2: layers]; split node 1 to the left.
  DockTree edited = tree({split(SplitAxis::horizontal, 0.6f), split(SplitAxis::vertical, 0.3f), leaf({layers}),
                          leaf({canvas}), leaf({tools})});
  // The focus is on the tools leaf inside the subtree that moves, so it has to be re-indexed
  // together with the nodes.
  edited.focused_node = 4;
  const auto halves = split_node(edited, 1, SplitSide::left, 0.2f, {color});
  ASSERT_TRUE(halves.ok());
  // The children of node 1 are 3 and 4. The new leaf goes left to 3, so the old content, itself a
  // split, moves down to 4.
  EXPECT_EQ(*halves, (SplitHalves{4, 3}));
  // Node 1's old subtree (1, 3, 4) now sits at (4, 9, 10).
  std::vector<DockNode> expected(11, empty_node());
  // Eleven slots, because the highest position used is 10. Slots 5 to 8 stay empty: they are the
  // child positions of the leaves at 2 and 3, and a leaf has no children.
  expected[0] = split(SplitAxis::horizontal, 0.6f);
  expected[1] = split(SplitAxis::horizontal, 0.2f);
  expected[2] = leaf({layers});
  expected[3] = leaf({color});
  expected[4] = split(SplitAxis::vertical, 0.3f);
  expected[9] = leaf({canvas});
  expected[10] = leaf({tools});
  EXPECT_EQ(edited.nodes, expected);
  // The focused leaf was at relative position 2 of the subtree at 1 (1, 3, 4). The same relative
  // position below 4 is 2 * 4 + 2 = 10.
  EXPECT_EQ(edited.focused_node, 10u);
}

TEST(TreeEdits, AFocusThatNamesNoNodeIsLeftAlone) {
  // Position 3 would lie below node 0 in the heap but is past the end of the nodes, both before
  // the split (one node) and after it (three). SIZE_MAX is a value for which 2n + 1 wraps around.
  // Neither may be re-indexed as if it were a moved node.
  for (const std::size_t focus : {std::size_t{3}, SIZE_MAX}) {
    SCOPED_TRACE(focus);
    DockTree edited = tree({leaf({canvas})});
    edited.focused_node = focus;
    ASSERT_TRUE(split_node(edited, 0, SplitSide::right, 0.5f, {layers}).ok());
    EXPECT_EQ(edited.focused_node, focus);
    DockLayout removed = layout({main_surface(edited.nodes)});
    std::get<MainSurface>(removed.surfaces[0]).tree.focused_node = focus;
    remove_leaf(removed, 0, 2);
    // Unlike a split, a removal clears a focus that names no node. The canvas leaf, the sibling at
    // 1, becomes the root and the vector shrinks to one node.
    EXPECT_EQ(std::get<MainSurface>(removed.surfaces[0]).tree.focused_node, std::nullopt);
    EXPECT_EQ(main_tree(removed).nodes, (std::vector<DockNode>{leaf({canvas})}));
  }
}

TEST(TreeEdits, SplitRefusals) {
  // The two empty slots let the test tell a position that exists but holds nothing (1) from one
  // past the end (7). Both are refused with the same fault.
  DockTree edited = tree({leaf({canvas}), empty_node(), empty_node()});
  const DockTree before = edited;
  EXPECT_EQ(split_node(edited, 0, SplitSide::left, 1.5f, {layers}).error(), split_fraction_fault);
  // Every ordered comparison with NaN is false, so a check that only asks for "below 0 or above 1"
  // would let it through.
  EXPECT_EQ(split_node(edited, 0, SplitSide::left, std::nanf(""), {layers}).error(), split_fraction_fault);
  EXPECT_EQ(split_node(edited, 1, SplitSide::left, 0.5f, {layers}).error(), split_node_fault);
  EXPECT_EQ(split_node(edited, 7, SplitSide::left, 0.5f, {layers}).error(), split_node_fault);
  // A refused split must leave the tree exactly as it was, focus included, so a caller need not
  // restore anything.
  EXPECT_EQ(edited, before);
  // Both ends of the range, 0 and 1, are accepted. The second call splits node 0 again, which is
  // by then a split and no longer a leaf.
  EXPECT_TRUE(split_node(edited, 0, SplitSide::left, 0.0f, {layers}).ok());
  EXPECT_TRUE(split_node(edited, 0, SplitSide::left, 1.0f, {brush}).ok());
}

TEST(TreeEdits, RemovingALeafLiftsItsSiblingsSubtree) {
  // 0: H [1: layers, 2: V [5: canvas, 6: H [13: tools, 14: color]]]; remove leaf 1.
  std::vector<DockNode> nodes(15, empty_node());
  nodes[0] = split(SplitAxis::horizontal, 0.5f);
  nodes[1] = leaf({layers});
  nodes[2] = split(SplitAxis::vertical, 0.4f);
  nodes[5] = leaf({canvas});
  nodes[6] = split(SplitAxis::horizontal, 0.7f);
  nodes[13] = leaf({tools});
  nodes[14] = leaf({color});
  DockLayout edited = layout({main_surface(nodes)});
  // The focus is on tools, two levels below the sibling that gets lifted.
  set_focus(edited, 0, 13);
  remove_leaf(edited, 0, 1);
  // The sibling's subtree (2, 5, 6, 13, 14) takes the root's place: (0, 1, 2, 5, 6).
  const DockTree& result = std::get<MainSurface>(edited.surfaces[0]).tree;
  // The vector shrinks from 15 to 7 slots. Slots 3 and 4 are empty because they would be the
  // children of the canvas leaf now at 1.
  const std::vector<DockNode> expected = {split(SplitAxis::vertical, 0.4f), leaf({canvas}),
                                          split(SplitAxis::horizontal, 0.7f), empty_node(), empty_node(),
                                          leaf({tools}), leaf({color})};
  EXPECT_EQ(result.nodes, expected);
  // Position 13 is relative 5 in the subtree of 2 (2, 5, 6, 11, 12, 13, 14), and relative 5 below
  // root 0 is 5. The focus still names tools.
  EXPECT_EQ(result.focused_node, 5u);
  EXPECT_TRUE(validate_saved_dock_layout(edited.surfaces));

  // The last leaf of the main surface leaves an empty, still valid, tree.
  DockLayout single = layout({main_surface({leaf({canvas})})});
  // The root has no parent and no sibling to lift, so the tree loses all its nodes while the main
  // surface itself stays.
  remove_leaf(single, 0, 0);
  EXPECT_TRUE(std::get<MainSurface>(single.surfaces[0]).tree.nodes.empty());
  EXPECT_TRUE(validate_saved_dock_layout(single.surfaces));
}

TEST(TreeEdits, RemovingTabsKeepsTheShownTab) {
  struct Case {
    const char* name;
    std::size_t active;
    std::size_t removed;
    std::size_t active_after;
  };
  // The tabs are color, brush, layers. Removing color while layers is shown moves the index from 2
  // to 1, so layers stays shown. Removing the shown brush keeps index 1, which now names layers.
  // Removing the shown last tab leaves index 2 past the end, so it steps back to 1.
  const Case cases[] = {
      {"before the shown tab", 2, 0, 1},
      {"after the shown tab", 0, 2, 0},
      {"the shown tab", 1, 1, 1},
      {"the shown last tab", 2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockLayout edited = layout({main_surface({leaf({color, brush, layers}, c.active)})});
    remove_tab(edited, TabLocation{0, 0, c.removed});
    const DockLeaf& result = *leaf_at(edited, 0, 0);
    EXPECT_EQ(result.tabs.size(), 2u);
    EXPECT_EQ(result.active, c.active_after);
  }
}

TEST(TreeEdits, AFloatingWindowLeftEmptyIsRemoved) {
  DockLayout edited = layout({main_surface({leaf({canvas})}), window_surface({leaf({layers})}),
                              window_surface({leaf({color})})});
  // The focus starts on the other window, not the one about to be emptied, and still ends on the
  // main surface.
  edited.focused_surface = 2;
  // The inner window leaves an empty slot; the main surface gets the focus.
  remove_tab(edited, *find_tab(edited, layers));
  // The size is unchanged, so the color window keeps its index 2 and positions that name it stay
  // right.
  ASSERT_EQ(edited.surfaces.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<EmptySurface>(edited.surfaces[1]));
  EXPECT_EQ(edited.focused_surface, 0u);
  // The last one is dropped.
  remove_tab(edited, *find_tab(edited, color));
  // Only the last surface goes. The empty slot at 1 stays, which leaves the main surface and that
  // slot.
  EXPECT_EQ(edited.surfaces.size(), 2u);
  // A new window takes the first empty slot after the main surface, then the end.
  EXPECT_EQ(add_window_surface(edited, {brush}), 1u);
  EXPECT_EQ(add_window_surface(edited, {layers}), 2u);
  const auto& added = std::get<WindowSurface>(edited.surfaces[2]);
  EXPECT_EQ(added.tree.nodes, (std::vector<DockNode>{leaf({layers})}));
  EXPECT_TRUE(added.window.is_new);
  EXPECT_EQ(find_tab(edited, layers), (TabLocation{2, 0, 0}));

  const auto taken = remove_window_surface(edited, 1);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(surface_tabs(taken->tree), (std::vector<PanelTab>{brush}));
  // Neither call has a window to take: surface 0 is the main surface, and slot 1 was emptied by
  // the call before. Both answer with no value.
  EXPECT_FALSE(remove_window_surface(edited, 0).has_value());
  EXPECT_FALSE(remove_window_surface(edited, 1).has_value());
}

TEST(TreeEdits, PushingGoesToTheFocusedLeaf) {
  // 0: H [1: canvas, 2: layers]
  const DockLayout start = layout({main_surface({split(SplitAxis::horizontal, 0.5f), leaf({canvas}), leaf({layers})}),
                                   window_surface({leaf({color})})});
  {
    SCOPED_TRACE("nothing focused: the first leaf of the main surface");
    DockLayout edited = start;
    // The location reads surface, node, tab: node 1 is the first leaf, and the new tab goes behind
    // canvas at index 1. It also becomes the shown tab, and its surface takes the focus.
    EXPECT_EQ(push_to_focused_leaf(edited, brush), (TabLocation{0, 1, 1}));
    EXPECT_EQ(leaf_at(edited, 0, 1)->active, 1u);
    EXPECT_EQ(edited.focused_surface, 0u);
  }
  {
    SCOPED_TRACE("a focused leaf of a window");
    DockLayout edited = start;
    set_focus(edited, 1, 0);
    EXPECT_EQ(push_to_focused_leaf(edited, brush), (TabLocation{1, 0, 1}));
  }
  {
    SCOPED_TRACE("a focused split: the first leaf");
    DockLayout edited = start;
    // Node 0 is a split and holds no tabs, so the push falls back to the first leaf.
    set_focus(edited, 0, 0);
    EXPECT_EQ(push_to_focused_leaf(edited, brush), (TabLocation{0, 1, 1}));
  }
  {
    SCOPED_TRACE("an empty main tree gets a root leaf");
    DockLayout edited = layout({main_surface({})});
    // Surface 5 does not exist. The push must not index with it but turn to the main surface,
    // whose empty tree then gets its first node.
    edited.focused_surface = 5;
    EXPECT_EQ(push_to_focused_leaf(edited, brush), (TabLocation{0, 0, 0}));
    EXPECT_TRUE(validate_saved_dock_layout(edited.surfaces));
  }
}

TEST(TreeEdits, FindsTheFirstTabInSurfaceNodeAndTabOrder) {
  DockLayout searched = layout({main_surface({split(SplitAxis::vertical, 0.5f), leaf({canvas, color}), leaf({layers})}),
                                EmptySurface{}, window_surface({leaf({brush, navigator})})});
  EXPECT_EQ(find_tab(searched, color), (TabLocation{0, 1, 1}));
  EXPECT_EQ(find_tab(searched, layers), (TabLocation{0, 2, 0}));
  // The empty surface at 1 holds nothing to search but still counts, so the window keeps index 2.
  EXPECT_EQ(find_tab(searched, navigator), (TabLocation{2, 0, 1}));
  EXPECT_EQ(find_tab(searched, tools), std::nullopt);
}

}  // namespace
}  // namespace tavelu::desktop
