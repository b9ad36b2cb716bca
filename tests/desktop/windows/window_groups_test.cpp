// Window commands with a scope: a tab strip or a whole floating window
// moved at once, the refusals in their order, docking shares, the group's
// own shape kept, merging as tabs, and where a floated group goes.

#include "desktop/windows/window_groups.h"

#include <gtest/gtest.h>

#include <string>

#include "../docking/dock_fixtures.h"
#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Unwraps the result without a check, so the text has to be well-formed JSON.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Main: canvas left (0.7), layers and brush right. Window 1: navigator over
// color, split 60/40.
DockLayout main_and_window() {
  // Node numbers start again at 0 in each surface, with the children of node n at 2n+1 and 2n+2.
  // In both windows node 0 is the split: the main one has the canvas at 1 and the strip at 2, the
  // floating one has navigator at 1 and color at 2.
  return layout({main_surface({split(SplitAxis::horizontal, 0.7f), leaf({tab(PanelKind::canvas)}),
                               leaf({tab(PanelKind::layers), tab(PanelKind::brush)})}),
                 window_surface({split(SplitAxis::vertical, 0.6f), leaf({tab(PanelKind::navigator)}),
                                 leaf({tab(PanelKind::color)})})});
}

// Sends commands through the general window command entry point, so these tests also cover how a
// "scope" in the command leads to the group operations.
struct Planner {
  PanelTable panels = builtin_panels();
  NativeWindowReports native;
  // Only the tests about floating depend on these settings; the others leave them at their
  // defaults.
  FloatPlacementSettings placement;

  WindowCommandPlan plan(const DockLayout& live, std::string_view command, const DockLayout* held = nullptr) {
    // The 80 is the toolbox height, given as a constant because no test here varies it.
    return plan_window_command(WindowCommandFacts{live, held, panels, 80, native, placement}, parsed(command));
  }
};

// Reads the plan's layout without checking that there is one, so look at the failure first. The
// result refers into the plan and mustn't outlive it.
const DockTree& main_of(const WindowCommandPlan& plan) { return *surface_tree(*plan.live, 0); }

TEST(WindowGroups, RefusalsComeInOrderAndChangeNothing) {
  Planner planner;
  const DockLayout live = main_and_window();
  struct Case {
    const char* command;
    std::string_view message;
  };
  // The checks run in a fixed order, and a command that is wrong twice shows which comes first. In
  // the third case both the operation and the target are bad: color is in the same floating window
  // as navigator, so it belongs to the group being moved, and that is what gets reported. Without
  // the target the same operation is refused by name.
  const Case cases[] = {
      {R"({"panel":"toolbox","operation":"float","scope":"group"})", "Open the group before moving it"},
      {R"({"panel":"navigator","operation":"tab","scope":"group","target":"nowhere"})", "Target window is unavailable"},
      // The target is looked at before the operation's name.
      {R"({"panel":"navigator","operation":"spin","scope":"group","target":"color"})",
       "Choose a target outside this group"},
      {R"({"panel":"navigator","operation":"spin","scope":"group"})", "Unsupported group operation"},
      // The toolbox is registered but shown nowhere.
      {R"({"panel":"navigator","operation":"dock_left","scope":"group","target":"toolbox"})",
       "Open the target window before moving a group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WindowCommandPlan plan = planner.plan(live, c.command);
    // Comparing optionals makes a plan with no failure a plain mismatch instead of a read through
    // an empty value.
    EXPECT_EQ(plan.failure, std::optional<std::string>(c.message));
    EXPECT_FALSE(plan.live);
    // A refused command must not break off what the user is doing on the canvas.
    EXPECT_FALSE(plan.interrupt_canvas);
    EXPECT_FALSE(plan.layout_changed);
  }
  // The operation read by the group itself.
  const WindowCommandFacts facts{live, nullptr, planner.panels, 80, planner.native, planner.placement};
  EXPECT_EQ(plan_group_operation(facts, parsed(R"({"scope":"group"})"), tab(PanelKind::navigator)).failure,
            std::optional<std::string>("Missing group operation"));
  // The only strip grouped with nothing left to group with.
  const DockLayout alone = layout({main_surface({leaf({tab(PanelKind::layers)})})});
  EXPECT_EQ(planner.plan(alone, R"({"panel":"layers","operation":"tab","scope":"tabs"})").failure,
            std::optional<std::string>("Open the target window before grouping"));
}

TEST(WindowGroups, DockedGroupsTakeTheirShareOnTheirSide) {
  Planner planner;
  // The fraction is what the new split stores, the share of its first child. The group node is 3
  // when the group is that first child and 4 when it is the second.
  struct Case {
    const char* command;
    float fraction;
    std::size_t group_node;
  };
  // Left and top store the group's share as it is, right and bottom store the rest. So 0.25 on the
  // right becomes 0.75, and the bottom case, which gives no fraction, uses 0.3 and stores 0.7. A
  // share of 1.5 is cut to 0.95, so the canvas keeps a part of the node.
  const Case cases[] = {
      {R"({"panel":"navigator","operation":"dock_right","scope":"group","target":"canvas","fraction":0.25})", 0.75f, 4},
      {R"({"panel":"navigator","operation":"dock_left","scope":"group","target":"canvas","fraction":0.25})", 0.25f, 3},
      {R"({"panel":"navigator","operation":"dock_bottom","scope":"group","target":"canvas"})", 0.7f, 4},
      {R"({"panel":"navigator","operation":"dock_top","scope":"group","target":"canvas","fraction":1.5})", 0.95f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WindowCommandPlan plan = planner.plan(main_and_window(), c.command);
    // The layout is read without a further check below, so a refused plan has to end the test here
    // and print its reason.
    ASSERT_FALSE(plan.failure) << *plan.failure;
    // The whole window went: its surface is gone.
    EXPECT_EQ(plan.live->surfaces.size(), 1u);
    const DockTree& tree = main_of(plan);
    EXPECT_FLOAT_EQ(split_of(tree.nodes[1])->fraction, c.fraction);
    // The group keeps its 60/40 split of navigator over color below its node.
    const DockSplit* group = split_of(tree.nodes[c.group_node]);
    // A group flattened into one strip would have a leaf at this node and give a null split.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->axis, SplitAxis::vertical);
    EXPECT_FLOAT_EQ(group->fraction, 0.6f);
    // The group's tree is put in below its new node with the same numbering rule. At node 4
    // navigator is at 9 and color at 10; at node 3 they are at 7 and 8.
    EXPECT_EQ(leaf_of(tree.nodes[2 * c.group_node + 1])->tabs, std::vector<PanelTab>{tab(PanelKind::navigator)});
    EXPECT_EQ(leaf_of(tree.nodes[2 * c.group_node + 2])->tabs, std::vector<PanelTab>{tab(PanelKind::color)});
    // The focus goes to the leaf inside the group that holds navigator, not to the split the group
    // now hangs from.
    EXPECT_EQ(tree.focused_node, std::optional<std::size_t>(2 * c.group_node + 1));
    EXPECT_TRUE(plan.canvas_moved);
    EXPECT_TRUE(plan.interrupt_canvas);
  }
}

TEST(WindowGroups, MergingAppendsEveryTabAndShowsTheLast) {
  Planner planner;
  // The target strip already has three tabs and the floating one has two, so both the order and
  // the new active index can be told from the result.
  DockLayout live = layout({main_surface({split(SplitAxis::horizontal, 0.7f), leaf({tab(PanelKind::canvas)}),
                                          leaf({tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::tools)})}),
                            window_surface({leaf({tab(PanelKind::navigator), tab(PanelKind::color)})})});
  const WindowCommandPlan plan =
      planner.plan(live, R"({"panel":"color","operation":"tab","scope":"group","target":"layers"})");
  ASSERT_FALSE(plan.failure) << *plan.failure;
  const DockLeaf& strip = *leaf_of(main_of(plan).nodes[2]);
  EXPECT_EQ(strip.tabs, (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::tools),
                                               tab(PanelKind::navigator), tab(PanelKind::color)}));
  // Three tabs were there and two are added, at indices 3 and 4, so the last is 4.
  EXPECT_EQ(strip.active, 4u);
  // The merge took the floating window's only strip, so its surface is removed as well.
  EXPECT_EQ(plan.live->surfaces.size(), 1u);
}

TEST(WindowGroups, ATabStripMovesWithoutTheRestOfItsWindow) {
  Planner planner;
  {
    // "tabs" in a floating window: only the color strip goes, to the canvas's group by default.
    const WindowCommandPlan plan = planner.plan(main_and_window(), R"({"panel":"color","operation":"tab","scope":"tabs"})");
    ASSERT_FALSE(plan.failure) << *plan.failure;
    EXPECT_EQ(leaf_of(main_of(plan).nodes[1])->tabs, (std::vector<PanelTab>{tab(PanelKind::canvas), tab(PanelKind::color)}));
    // Only one of the window's two leaves went, so the window stays open with navigator alone.
    EXPECT_EQ(surface_tabs(std::get<WindowSurface>(plan.live->surfaces[1]).tree),
              std::vector<PanelTab>{tab(PanelKind::navigator)});
  }
  {
    // Hiding the last strip of a floating window closes the window.
    const DockLayout live = layout({main_surface({leaf({tab(PanelKind::canvas)})}),
                                    window_surface({leaf({tab(PanelKind::navigator), tab(PanelKind::color)})})});
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"color","operation":"hide","scope":"tabs"})");
    ASSERT_FALSE(plan.failure) << *plan.failure;
    // The command names color, but the scope covers its strip, so navigator goes too and nothing
    // is left to keep the window open.
    EXPECT_EQ(plan.live->surfaces.size(), 1u);
    EXPECT_FALSE(find_tab(*plan.live, tab(PanelKind::navigator)));
  }
  {
    // In the main window a group is always the strip, whatever the scope.
    const WindowCommandPlan plan = planner.plan(main_and_window(), R"({"panel":"brush","operation":"hide","scope":"group"})");
    ASSERT_FALSE(plan.failure) << *plan.failure;
    // Layers shares the strip with brush and is hidden with it. The canvas is in another leaf of
    // the same window and must stay, which it wouldn't if "group" meant the whole main window.
    EXPECT_FALSE(find_tab(*plan.live, tab(PanelKind::layers)));
    EXPECT_TRUE(find_tab(*plan.live, tab(PanelKind::canvas)));
  }
  {
    // Docking with no target anywhere: the group becomes the main window's content.
    const DockLayout live = layout({main_surface({}), window_surface({leaf({tab(PanelKind::navigator)})})});
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"navigator","operation":"dock_left","scope":"group"})");
    ASSERT_FALSE(plan.failure) << *plan.failure;
    // The group's tree becomes the main tree itself. No split is made, so the side named in the
    // operation plays no part.
    EXPECT_EQ(main_of(plan).nodes.size(), 1u);
    EXPECT_EQ(leaf_of(main_of(plan).nodes[0])->tabs, std::vector<PanelTab>{tab(PanelKind::navigator)});
  }
}

TEST(WindowGroups, AFloatedGroupKeepsOrGetsItsPlace) {
  Planner planner;
  planner.placement.default_position = DockPoint{30, 70};
  DockLayout live = main_and_window();
  // The reference points into the layout's second surface, so the rect and flag set through it are
  // what the plans below see.
  auto& window = std::get<WindowSurface>(live.surfaces[1]).window;
  // A rect is given as its smallest and largest corner, so this window is at 200, 100 and measures
  // 500 - 200 = 300 by 400 - 100 = 300.
  window.screen_rect = DockRect{{200, 100}, {500, 400}};
  // Marked as an existing window, so the tests can tell whether floating keeps its state or starts
  // a new one.
  window.is_new = false;
  struct Case {
    const char* command;
    DockPoint position;
    DockPoint size;
  };
  // Each of the four values is decided by itself. The second command gives only x 10 and height
  // 90, so y stays 100 and the width stays 300.
  const Case cases[] = {
      // A whole window stays where it was.
      {R"({"panel":"navigator","operation":"float","scope":"group"})", {200, 100}, {300, 300}},
      {R"({"panel":"navigator","operation":"float","scope":"group","x":10,"height":90})", {10, 100}, {300, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WindowCommandPlan plan = planner.plan(live, c.command);
    ASSERT_FALSE(plan.failure) << *plan.failure;
    // A window that already floats is not added a second time; the count stays at two.
    ASSERT_EQ(plan.live->surfaces.size(), 2u);
    const auto& floated = std::get<WindowSurface>(plan.live->surfaces[1]);
    EXPECT_EQ(floated.window.next_position, std::optional<DockPoint>(c.position));
    EXPECT_EQ(floated.window.next_size, std::optional<DockPoint>(c.size));
    EXPECT_FALSE(floated.window.is_new);
    EXPECT_EQ(surface_tabs(floated.tree), (std::vector<PanelTab>{tab(PanelKind::navigator), tab(PanelKind::color)}));
  }
  // A strip of the main window gets a new window at the default place, sized for its kind.
  const WindowCommandPlan plan = planner.plan(live, R"({"panel":"brush","operation":"float","scope":"tabs","drag":true})");
  ASSERT_FALSE(plan.failure) << *plan.failure;
  ASSERT_EQ(plan.live->surfaces.size(), 3u);
  const auto& floated = std::get<WindowSurface>(plan.live->surfaces[2]);
  EXPECT_EQ(floated.tree.nodes.size(), 1u);
  EXPECT_EQ(leaf_of(floated.tree.nodes[0])->tabs, (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::brush)}));
  // The strip had no window to take a place from, so it gets the default position set at the top
  // of the test.
  EXPECT_EQ(floated.window.next_position, std::optional<DockPoint>(DockPoint{30, 70}));
  EXPECT_EQ(floated.window.next_size, std::optional<DockPoint>(DockPoint{320, 460}));
  // The flag was cleared on the other window, so true here shows that the new window didn't take
  // over its state.
  EXPECT_TRUE(floated.window.is_new);
  // The dragged tab is the panel the command named, not the first tab of the strip.
  EXPECT_EQ(plan.dragged, std::optional<PanelTab>(tab(PanelKind::brush)));
  EXPECT_EQ(plan.live->focused_surface, std::optional<std::size_t>(2));
}

TEST(WindowGroups, TheLayoutLimitAndAMaximizedPanel) {
  Planner planner;
  DockLayout live = main_and_window();
  // The two surfaces already there and 30 more make 32. The strip of brush would need a 33rd.
  for (int i = 0; i < 30; ++i) {
    const std::string id = "plugin." + std::to_string(i);
    add_plugin_panel(planner.panels, id);
    live.surfaces.push_back(window_surface({leaf({plugin(id)})}));
  }
  ASSERT_EQ(live.surfaces.size(), 32u);
  const WindowCommandPlan refused = planner.plan(live, R"({"panel":"brush","operation":"float","scope":"tabs"})");
  EXPECT_EQ(refused.failure, std::optional<std::string>("Window layout limit reached"));
  EXPECT_FALSE(refused.live);

  // Maximized: the group acts on the layout from before and the maximize ends.
  const DockLayout before = main_and_window();
  // Navigator and layers are both absent from this live layout and present in the one from before,
  // so the command can succeed only if it is planned on the held layout.
  const DockLayout maximized = layout({main_surface({leaf({tab(PanelKind::canvas)})})});
  const WindowCommandPlan plan =
      planner.plan(maximized, R"({"panel":"navigator","operation":"tab","scope":"group","target":"layers"})", &before);
  ASSERT_FALSE(plan.failure) << *plan.failure;
  EXPECT_EQ(plan.held_change, HeldLayoutChange::drop);
  EXPECT_EQ(leaf_of(main_of(plan).nodes[2])->tabs, (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::brush),
                                                                           tab(PanelKind::navigator), tab(PanelKind::color)}));
}

TEST(FloatPlacement, EachKindHasItsDefaultSize) {
  // The ui defaults: padding 8, control height 26, spacing 4, toolbox 720 wide and 80 high.
  const FloatPlacementSettings settings;
  struct Case {
    PanelKind kind;
    DockPoint size;
  };
  // The toolbox width is 2 * 8 + 7 * (26 + 2 + 4) + 8 = 16 + 224 + 8 = 248. A plugin panel gets
  // the same size as layers.
  const Case cases[] = {
      {PanelKind::canvas, {640, 460}},
      {PanelKind::tools, {2 * 8 + 7 * (26 + 2 + 4) + 8, 80}},
      {PanelKind::tool_options, {540, 80}},
      {PanelKind::layers, {320, 460}},
      {PanelKind::plugin, {320, 460}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(default_float_size(c.kind, settings), c.size);
  }
  // Both points are added and 24 is put on each axis: 100 + 0 + 24 = 124 and 50 + 40 + 24 = 114.
  EXPECT_EQ(default_float_position(DockPoint{100, 50}, DockPoint{0, 40}), (DockPoint{124, 114}));
  // Each axis on its own: the request's, else the default.
  FloatingWindowState window;
  // The request has only y and width. x and height come from the defaults, 24 and the toolbox's
  // 80, while a negative y and a fractional width are taken as they are.
  place_floated_window(window, parsed(R"({"y":-5,"width":200.5})"), PanelKind::tools, settings, std::nullopt);
  EXPECT_EQ(window.next_position, std::optional<DockPoint>(DockPoint{24, -5}));
  EXPECT_EQ(window.next_size, std::optional<DockPoint>(DockPoint{200.5f, 80}));
}

}  // namespace
}  // namespace tavelu::desktop
