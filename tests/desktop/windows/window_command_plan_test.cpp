// Window commands worked out on the dock model: every refusal with its
// message and no layout change, where a shown panel opens, docking beside
// and grouping into a target, maximize and restore in the main window, and
// the layout limit.

#include "desktop/windows/window_command_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "../docking/dock_fixtures.h"
#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// The parse result is unwrapped at once, so this is for JSON the tests write themselves and know
// to be well formed.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Canvas beside a column: canvas left (0.7), layers and brush right.
DockLayout canvas_and_column() {
  // Nodes are stored like a binary heap: the children of node n are nodes 2n+1 and 2n+2. Here node
  // 0 is the split, node 1 the canvas leaf and node 2 the strip with layers and brush. The node
  // numbers expected in the tests below follow from this.
  return layout({main_surface({split(SplitAxis::horizontal, 0.7f), leaf({tab(PanelKind::canvas)}),
                               leaf({tab(PanelKind::layers), tab(PanelKind::brush)})})});
}

// Holds the facts a plan is worked out from, apart from the layouts. The native reports start
// empty, so a floating window counts as having no native window until a test adds a report for it.
struct Planner {
  PanelTable panels = builtin_panels();
  NativeWindowReports native;
  float toolbox_height = 80;

  // A null held layout means that nothing is maximized. Some tests pass a temporary as the live
  // layout and read the plan after it is gone, so a plan must own its layouts and not point back
  // into its input.
  WindowCommandPlan plan(const DockLayout& live, std::string_view command, const DockLayout* held = nullptr) {
    return plan_window_command(WindowCommandFacts{live, held, panels, toolbox_height, native}, parsed(command));
  }
};

TEST(WindowCommandPlan, RefusalsNameTheirReasonAndChangeNothing) {
  Planner planner;
  // The one const layout serves every case, as a plan hands back a changed copy instead of editing
  // its input.
  const DockLayout live = canvas_and_column();
  struct Case {
    const char* command;
    std::string_view message;
  };
  // Each command is wrong in one respect, so its message shows which check refused it. A panel of
  // the wrong type, the number 7, gets the same message as a missing one.
  const Case cases[] = {
      {R"({"operation":"show"})", "Missing window ID"},
      {R"({"panel":7,"operation":"show"})", "Missing window ID"},
      {R"({"panel":"nowhere","operation":"show"})", "Window plugin is unavailable"},
      {R"({"panel":"layers"})", "Missing window operation"},
      {R"({"panel":"layers","operation":"spin"})", "Unknown window operation"},
      {R"({"panel":"layers","operation":"dock_left","target":"nowhere"})", "Target window is unavailable"},
      // The toolbox is registered but has no tab to dock beside.
      {R"({"panel":"layers","operation":"dock_left","target":"toolbox"})",
       "Open the target window before docking or grouping"},
      {R"({"panel":"layers","operation":"tab","target":"toolbox"})",
       "Open the target window before docking or grouping"},
      // Not in the layout at all, and docked without a native window.
      {R"({"panel":"toolbox","operation":"minimize"})", "Open the window first"},
      {R"({"panel":"layers","operation":"minimize"})", "Float the window first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WindowCommandPlan plan = planner.plan(live, c.command);
    // The failure is asserted before it is dereferenced on the next line. An ASSERT leaves the
    // whole test, so the cases after a failing one are not run.
    ASSERT_TRUE(plan.failure.has_value());
    EXPECT_EQ(*plan.failure, c.message);
    // A refusal must leave every one of these outputs at rest: no new layout, the held layout kept
    // as it is, no orders to native windows and no mark that the layout changed.
    EXPECT_FALSE(plan.live.has_value());
    EXPECT_EQ(plan.held_change, HeldLayoutChange::keep);
    EXPECT_TRUE(plan.viewport_orders.empty());
    EXPECT_FALSE(plan.layout_changed);
  }
  // Grouping with no target and nothing left to group with.
  const DockLayout alone = layout({main_surface({leaf({tab(PanelKind::layers)})})});
  // Layers is the only tab here, so once it is taken out there is no leaf to join. The message
  // differs from the one for a named target that isn't open.
  const WindowCommandPlan plan = planner.plan(alone, R"({"panel":"layers","operation":"tab"})");
  EXPECT_EQ(plan.failure, std::optional<std::string>("Open the target window before grouping"));
}

TEST(WindowCommandPlan, DockRightWithAQuarterPutsThePanelInTheRightQuarter) {
  Planner planner;
  // The request's fraction is the share of the moved panel, while a split stores the share of its
  // first child. Docked right, layers is the second child, so 0.25 is stored as 1 - 0.25 = 0.75.
  const WindowCommandPlan plan =
      planner.plan(canvas_and_column(), R"({"panel":"layers","operation":"dock_right","target":"canvas","fraction":0.25})");
  ASSERT_FALSE(plan.failure) << *plan.failure;
  ASSERT_TRUE(plan.live);
  // The tree refers into the plan's own layout, so the plan has to stay alive as long as the tree
  // is read.
  const DockTree& tree = *surface_tree(*plan.live, 0);
  // The canvas leaf (node 1) became a split: canvas left (node 3), layers right (node 4).
  const DockSplit* split = split_of(tree.nodes[1]);
  // A leaf still at node 1 would give a null split here, so the test stops before reading through
  // it.
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->axis, SplitAxis::horizontal);
  EXPECT_FLOAT_EQ(split->fraction, 0.75f);
  EXPECT_EQ(leaf_of(tree.nodes[3])->tabs, std::vector<PanelTab>{tab(PanelKind::canvas)});
  EXPECT_EQ(leaf_of(tree.nodes[4])->tabs, std::vector<PanelTab>{tab(PanelKind::layers)});
  // Layers has left its old strip. Brush still fills that strip, so node 2 stays and the root
  // split doesn't collapse.
  EXPECT_EQ(leaf_of(tree.nodes[2])->tabs, std::vector<PanelTab>{tab(PanelKind::brush)});
  // The focus goes with the moved panel to its new leaf.
  EXPECT_EQ(tree.focused_node, std::optional<std::size_t>(4));
  EXPECT_TRUE(plan.layout_changed);
  // Expected even though the command moves layers: splitting the target has put the canvas leaf at
  // node 3 instead of node 1.
  EXPECT_TRUE(plan.canvas_moved);
  EXPECT_TRUE(plan.interrupt_canvas);
}

TEST(WindowCommandPlan, DockFractionsWithoutOneFromTheRequest) {
  // The share is the part that goes to the moved panel, before it is turned into a split fraction
  // for its side.
  struct Case {
    PanelKind moved;
    bool vertical;
    float toolbox_height;
    float target_height;
    float share;
  };
  // Stacked vertically, the toolbox asks for its own height over the target's, held between 0.1
  // and 0.5. A target height of 0 is raised to 1, so 80 / 1 is clamped to 0.5 and nothing is
  // divided by zero. Side by side the toolbox takes a fixed 0.12, and layers takes 0.3 in both
  // directions.
  const Case cases[] = {
      {PanelKind::tools, true, 80, 400, 0.2f},   // 80 / 400
      {PanelKind::tools, true, 80, 100, 0.5f},   // 0.8 clamped
      {PanelKind::tools, true, 80, 2000, 0.1f},  // 0.04 clamped
      {PanelKind::tools, true, 80, 0, 0.5f},     // over max(1, 0)
      {PanelKind::tools, false, 80, 400, 0.12f},
      {PanelKind::layers, true, 80, 400, 0.3f},
      {PanelKind::layers, false, 80, 400, 0.3f},
  };
  for (const Case& c : cases) {
    // The last digit is 1 for a vertical case and the digits before it are the panel kind. The
    // four vertical toolbox rows share one number, so tell them apart by the share in the failure
    // message.
    SCOPED_TRACE(static_cast<int>(c.moved) * 10 + c.vertical);
    EXPECT_FLOAT_EQ(default_dock_fraction(c.moved, c.vertical, c.toolbox_height, c.target_height), c.share);
  }
  // Docked above a 400-point node, the toolbox takes 80 / 400 of it.
  Planner planner;
  DockLayout live = canvas_and_column();
  // The share is worked out from the target leaf's rect. No frame lays this tree out, so the rect
  // is set by hand, 400 points high from y 0 to y 400.
  leaf_of(surface_tree(live, 0)->nodes[1])->rect = DockRect{{0, 0}, {700, 400}};
  planner.panels = builtin_panels();
  const WindowCommandPlan plan = planner.plan(live, R"({"panel":"toolbox","operation":"dock_top","target":"canvas"})");
  ASSERT_TRUE(plan.live);
  // On top the toolbox is the first child, so its share of 0.2 is stored as it is, not subtracted
  // from 1 as for a panel docked right or below.
  EXPECT_FLOAT_EQ(split_of(surface_tree(*plan.live, 0)->nodes[1])->fraction, 0.2f);
  EXPECT_EQ(leaf_of(surface_tree(*plan.live, 0)->nodes[3])->tabs, std::vector<PanelTab>{tab(PanelKind::tools)});
}

TEST(WindowCommandPlan, GroupingInsertsAtTheIndexOrAppends) {
  Planner planner;
  // Navigator is in no leaf of this layout, so grouping must also be able to open a panel that
  // isn't shown. The target strip is node 2, with three tabs.
  const DockLayout live = layout({main_surface({split(SplitAxis::horizontal, 0.7f),
                                                leaf({tab(PanelKind::canvas)}),
                                                leaf({tab(PanelKind::layers), tab(PanelKind::brush),
                                                      tab(PanelKind::color)})})});
  struct Case {
    const char* command;
    std::vector<PanelTab> tabs;
  };
  // The index is where the new tab ends up: 1 puts it between layers and brush. The strip has
  // three tabs, so 99 is past the end and falls back to appending, as a missing index does.
  const Case cases[] = {
      {R"({"panel":"navigator","operation":"tab","target":"layers","index":99})",
       {tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::color), tab(PanelKind::navigator)}},
      {R"({"panel":"navigator","operation":"tab","target":"layers","index":1})",
       {tab(PanelKind::layers), tab(PanelKind::navigator), tab(PanelKind::brush), tab(PanelKind::color)}},
      {R"({"panel":"navigator","operation":"tab","target":"layers"})",
       {tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::color), tab(PanelKind::navigator)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const WindowCommandPlan plan = planner.plan(live, c.command);
    ASSERT_TRUE(plan.live);
    const DockLeaf& group = *leaf_of(surface_tree(*plan.live, 0)->nodes[2]);
    EXPECT_EQ(group.tabs, c.tabs);
    // The active value is an index into the tabs, so it has to follow the insertion. With index 1
    // it is 1, and after an append it is 3.
    EXPECT_EQ(group.tabs[group.active], tab(PanelKind::navigator));
  }
  // Without a target the canvas's group takes it.
  const WindowCommandPlan plan = planner.plan(live, R"({"panel":"navigator","operation":"tab"})");
  ASSERT_TRUE(plan.live);
  EXPECT_EQ(leaf_of(surface_tree(*plan.live, 0)->nodes[1])->tabs,
            (std::vector<PanelTab>{tab(PanelKind::canvas), tab(PanelKind::navigator)}));
}

TEST(WindowCommandPlan, ShowOpensEachKindInItsPlace) {
  Planner planner;
  const DockLayout live = canvas_and_column();
  {
    // The toolbox above the canvas with 0.15.
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"toolbox","operation":"show"})");
    ASSERT_TRUE(plan.live);
    const DockTree& tree = *surface_tree(*plan.live, 0);
    EXPECT_EQ(split_of(tree.nodes[1])->axis, SplitAxis::vertical);
    // Showing the toolbox uses this fixed share. The height-based share of the docking test
    // applies only when a dock operation is asked for.
    EXPECT_FLOAT_EQ(split_of(tree.nodes[1])->fraction, 0.15f);
    EXPECT_EQ(leaf_of(tree.nodes[3])->tabs, std::vector<PanelTab>{tab(PanelKind::tools)});
    EXPECT_EQ(tree.focused_node, std::optional<std::size_t>(3));
  }
  {
    // Tool options without a toolbox: above the canvas with 0.12.
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"tool-options","operation":"focus"})");
    // The operation here is "focus", which opens a panel that isn't in the layout just as "show"
    // does.
    ASSERT_TRUE(plan.live);
    EXPECT_FLOAT_EQ(split_of(surface_tree(*plan.live, 0)->nodes[1])->fraction, 0.12f);
  }
  {
    // The node editor below the canvas, halves.
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"compositing.nodes","operation":"show"})");
    ASSERT_TRUE(plan.live);
    const DockTree& tree = *surface_tree(*plan.live, 0);
    EXPECT_FLOAT_EQ(split_of(tree.nodes[1])->fraction, 0.5f);
    // Below the canvas means second child, so the node editor is at node 4 and the canvas at node
    // 3. With halves the stored fraction is the same for either side.
    EXPECT_EQ(leaf_of(tree.nodes[4])->tabs, std::vector<PanelTab>{tab(PanelKind::nodes)});
  }
  {
    // Any other panel joins the layers' group and is shown there.
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"color","operation":"show"})");
    ASSERT_TRUE(plan.live);
    const DockLeaf& group = *leaf_of(surface_tree(*plan.live, 0)->nodes[2]);
    EXPECT_EQ(group.tabs.back(), tab(PanelKind::color));
    // The strip is now layers, brush and color, so the new tab is active at index 2.
    EXPECT_EQ(group.active, 2u);
  }
  {
    // A panel already there is brought forward in its group.
    const WindowCommandPlan plan = planner.plan(live, R"({"panel":"brush","operation":"show"})");
    ASSERT_TRUE(plan.live);
    EXPECT_EQ(leaf_of(surface_tree(*plan.live, 0)->nodes[2])->active, 1u);
  }
  {
    // No canvas: the toolbox joins the focused leaf.
    const DockLayout no_canvas = layout({main_surface({leaf({tab(PanelKind::layers)})})});
    // With no canvas to split, the toolbox is appended as a tab to the only leaf, node 0, and no
    // split is made.
    const WindowCommandPlan plan = planner.plan(no_canvas, R"({"panel":"toolbox","operation":"show"})");
    ASSERT_TRUE(plan.live);
    EXPECT_EQ(leaf_of(surface_tree(*plan.live, 0)->nodes[0])->tabs,
              (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::tools)}));
  }
}

TEST(WindowCommandPlan, HideOfAPanelNotShownOnlyMarksTheChange) {
  Planner planner;
  const DockLayout live = canvas_and_column();
  const WindowCommandPlan plan = planner.plan(live, R"({"panel":"toolbox","operation":"hide"})");
  // Hiding a panel that isn't shown is no refusal: the plan carries a layout, equal to the one it
  // was given, and still reports a change.
  ASSERT_TRUE(plan.live);
  EXPECT_EQ(*plan.live, live);
  EXPECT_TRUE(plan.layout_changed);
  const WindowCommandPlan hidden = planner.plan(live, R"({"panel":"brush","operation":"hide"})");
  ASSERT_TRUE(hidden.live);
  EXPECT_FALSE(find_tab(*hidden.live, tab(PanelKind::brush)));
}

TEST(WindowCommandPlan, MaximizeThenRestoreGivesTheLayoutBack) {
  Planner planner;
  const DockLayout live = canvas_and_column();
  const WindowCommandPlan maximized = planner.plan(live, R"({"panel":"brush","operation":"maximize"})");
  ASSERT_TRUE(maximized.live);
  // The plan hands over the arrangement from before as the layout to hold, so a later restore has
  // something to go back to.
  EXPECT_EQ(maximized.held_change, HeldLayoutChange::replace);
  ASSERT_TRUE(maximized.held);
  EXPECT_EQ(*maximized.held, live);
  const DockTree& tree = *surface_tree(*maximized.live, 0);
  // The whole strip is maximized, not only the panel named: the single node left equals the old
  // node 2, with layers beside brush.
  ASSERT_EQ(tree.nodes.size(), 1u);
  EXPECT_EQ(*leaf_of(tree.nodes[0]), *leaf_of(surface_tree(live, 0)->nodes[2]));

  // The second command starts from the first one's result, with both the maximized layout and the
  // held one passed in as a running program would have them.
  const WindowCommandPlan restored =
      planner.plan(*maximized.live, R"({"panel":"brush","operation":"restore"})", &*maximized.held);
  ASSERT_TRUE(restored.live);
  EXPECT_EQ(*restored.live, live);
  // Once the held layout is live again it must be given up, or the panel would still count as
  // maximized.
  EXPECT_EQ(restored.held_change, HeldLayoutChange::drop);

  // Nothing held: restore succeeds and changes nothing.
  const WindowCommandPlan nothing = planner.plan(live, R"({"panel":"brush","operation":"restore"})");
  EXPECT_FALSE(nothing.failure);
  // A plan with neither a failure nor a layout means there is nothing to do.
  EXPECT_FALSE(nothing.live);
  EXPECT_EQ(nothing.held_change, HeldLayoutChange::keep);

  // The held layout lacks the panel: refused, nothing changes.
  const DockLayout held = layout({main_surface({leaf({tab(PanelKind::canvas)})})});
  // While a layout is held the panel is looked up there. Brush is in the live layout but not in
  // the held one, so maximize is refused.
  const WindowCommandPlan refused = planner.plan(live, R"({"panel":"brush","operation":"maximize"})", &held);
  EXPECT_EQ(refused.failure, std::optional<std::string>("Open the group first"));
  EXPECT_EQ(refused.held_change, HeldLayoutChange::keep);
}

TEST(WindowCommandPlan, AFloatedPanelGetsAWindowOfItsOwn) {
  Planner planner;
  const WindowCommandPlan plan = planner.plan(
      canvas_and_column(), R"({"panel":"brush","operation":"float","x":100,"y":50,"width":300,"height":200,"drag":true})");
  ASSERT_TRUE(plan.live);
  // Surface 0 is the main window, and the new window is appended after it as surface 1.
  ASSERT_EQ(plan.live->surfaces.size(), 2u);
  const auto& window = std::get<WindowSurface>(plan.live->surfaces[1]);
  EXPECT_EQ(surface_tabs(window.tree), std::vector<PanelTab>{tab(PanelKind::brush)});
  // The place asked for is kept in the window's state as its next position and size.
  EXPECT_EQ(window.window.next_position, std::optional<DockPoint>(DockPoint{100, 50}));
  EXPECT_EQ(window.window.next_size, std::optional<DockPoint>(DockPoint{300, 200}));
  EXPECT_EQ(plan.live->focused_surface, std::optional<std::size_t>(1));
  // With "drag" set, the plan names the floated tab as the one being dragged.
  EXPECT_EQ(plan.dragged, std::optional<PanelTab>(tab(PanelKind::brush)));
  // Without a native window nothing is sent to one.
  EXPECT_TRUE(plan.viewport_orders.empty());
}

TEST(WindowCommandPlan, TheThirtyThirdSurfaceIsRefusedAndTheLayoutKept) {
  Planner planner;
  DockLayout live = canvas_and_column();
  // The main window and 31 floating ones make 32 surfaces. Each window gets a plugin panel with an
  // id of its own, so no tab is in the layout twice.
  for (int i = 0; i < 31; ++i) {
    const std::string id = "plugin." + std::to_string(i);
    add_plugin_panel(planner.panels, id);
    live.surfaces.push_back(window_surface({leaf({plugin(id)})}));
  }
  ASSERT_EQ(live.surfaces.size(), 32u);
  // Brush shares its strip with layers, so floating it frees no surface and would need a 33rd.
  const WindowCommandPlan plan = planner.plan(live, R"({"panel":"brush","operation":"float"})");
  EXPECT_EQ(plan.failure, std::optional<std::string>("Window layout limit reached"));
  EXPECT_FALSE(plan.live);
  // One window fewer leaves room.
  live.surfaces.pop_back();
  // From 31 surfaces the new window is the 32nd, which is still allowed.
  EXPECT_FALSE(planner.plan(live, R"({"panel":"brush","operation":"float"})").failure);
}

TEST(WindowCommandPlan, AFloatingWindowWithANativeWindowIsToldWhatToDo) {
  Planner planner;
  DockLayout live = canvas_and_column();
  live.surfaces.push_back(window_surface({leaf({tab(PanelKind::navigator)})}));
  // Reports are keyed by surface index. An entry for surface 1, even with default contents, is
  // enough for the window to count as having a native one.
  planner.native[1] = NativeWindowReport{};
  struct Case {
    const char* operation;
    std::vector<ViewportOrder> orders;
  };
  // Orders are compared as a sequence: restore has to send unminimize first and unmaximize second,
  // both to surface 1.
  const Case cases[] = {
      {"minimize", {{1, ViewportCommand::minimize}}},
      {"maximize", {{1, ViewportCommand::maximize}}},
      {"restore", {{1, ViewportCommand::unminimize}, {1, ViewportCommand::unmaximize}}},
      {"focus", {{1, ViewportCommand::focus}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const WindowCommandPlan plan =
        planner.plan(live, std::string(R"({"panel":"navigator","operation":")") + c.operation + "\"}");
    ASSERT_FALSE(plan.failure) << *plan.failure;
    EXPECT_EQ(plan.viewport_orders, c.orders);
  }
  // Minimizing a floating window is only an order to its native window, so the plan brings no new
  // layout.
  EXPECT_FALSE(planner.plan(live, R"({"panel":"navigator","operation":"minimize"})").live);
}

}  // namespace
}  // namespace tavelu::desktop
