// Reconciling a layout with the registered panels: the move of layouts from
// before the toolbox, removal of panels that are gone, and where new panels
// go.

#include "desktop/docking/tab_reconciliation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/docking/default_layout.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tree_edits.h"
#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Each test builds a layout, calls reconcile_dock_tabs with the registered panels and a list of
// panel ids the layout already knew, then compares the resulting trees. That list decides what a
// missing tab means: a listed panel was closed and stays closed, an unlisted one is new and is
// added. With no list, or an empty one, no panel counts as closed. The expected vectors use the
// flat tree order, children of node i at 2i+1 and 2i+2.
constexpr PanelTab canvas = builtin_tab(PanelKind::canvas);
constexpr PanelTab tools = builtin_tab(PanelKind::tools);
constexpr PanelTab tool_options = builtin_tab(PanelKind::tool_options);
constexpr PanelTab color = builtin_tab(PanelKind::color);
constexpr PanelTab brush = builtin_tab(PanelKind::brush);
constexpr PanelTab navigator = builtin_tab(PanelKind::navigator);
constexpr PanelTab layers = builtin_tab(PanelKind::layers);

// The reference points into the layout, so read it again after an edit. std::get throws if surface
// 0 is not the main surface.
const std::vector<DockNode>& main_nodes(const DockLayout& edited) {
  return std::get<MainSurface>(edited.surfaces[0]).tree.nodes;
}

// Ids of built-in panels keep their real definitions; other ids, such as "acme.palette", are
// registered as plugin panels.
PanelTable panels_of(std::initializer_list<const char*> ids) {
  const PanelTable all = builtin_panels();
  PanelTable panels;
  for (const char* id : ids) {
    const auto found = all.find(id);
    if (found != all.end())
      panels.emplace(id, found->second);
    else
      add_plugin_panel(panels, id);
  }
  return panels;
}

TEST(TabReconciliation, ALayoutFromBeforeTheToolboxMovesColourAndBrush) {
  // 0: H(0.7) [1: canvas, 2: V(0.5) [5: color brush, 6: navigator layers]]
  std::vector<DockNode> nodes(7, empty_node());
  // Nodes 3 and 4 would be the children of the canvas leaf, so they stay empty; the right-hand
  // split at node 2 has its children at 5 and 6.
  nodes[0] = split(SplitAxis::horizontal, 0.7f);
  nodes[1] = leaf({canvas});
  nodes[2] = split(SplitAxis::vertical, 0.5f);
  nodes[5] = leaf({color, brush});
  nodes[6] = leaf({navigator, layers}, 1);
  DockLayout edited = layout({main_surface(nodes)});
  const std::vector<std::string> known = default_known_panels();
  reconcile_dock_tabs(edited, builtin_panels(), std::span<const std::string>(known));

  // Colour and brush join the layers; the tools strip goes above all, and
  // the tool options beside the tools.
  const std::vector<DockNode> expected = {split(SplitAxis::vertical, 0.15f), split(SplitAxis::horizontal, 0.3f),
                                          split(SplitAxis::horizontal, 0.7f), leaf({tools}), leaf({tool_options}),
                                          leaf({canvas}), leaf({navigator, layers, color, brush}, 3)};
  // Once colour and brush have left, node 5 is empty and the split at node 2 gives way to its
  // remaining leaf. Putting the tools row above everything then pushes the old root from 0 to 2,
  // the canvas to 5 and the layers group to 6. Active index 3 is brush, the last tab to join.
  EXPECT_EQ(main_nodes(edited), expected);
  EXPECT_EQ(edited.focused_surface, 0u);
  EXPECT_EQ(std::get<MainSurface>(edited.surfaces[0]).tree.focused_node, 6u);
  EXPECT_TRUE(validate_saved_dock_layout(edited.surfaces));
}

TEST(TabReconciliation, TheMoveLeavesFloatingWindowsAndKnownLayoutsAlone) {
  {
    SCOPED_TRACE("colour in a floating window stays there");
    DockLayout edited = layout({main_surface({leaf({canvas, layers})}), window_surface({leaf({color})})});
    const std::vector<std::string> known = default_known_panels();
    reconcile_dock_tabs(edited, panels_of({"canvas", "color", "layers", "toolbox"}),
                        std::span<const std::string>(known));
    // Surface 1, node 0, tab 0: exactly where it started, though the main surface has a layers
    // leaf it could have joined.
    EXPECT_EQ(find_tab(edited, color), (TabLocation{1, 0, 0}));
    // Tools above the main tree's root leaf.
    EXPECT_EQ(main_nodes(edited), (std::vector<DockNode>{split(SplitAxis::vertical, 0.15f), leaf({tools}),
                                                         leaf({canvas, layers})}));
  }
  {
    SCOPED_TRACE("without known panels nothing moves and nothing is split in");
    DockLayout edited = layout({main_surface({split(SplitAxis::horizontal, 0.5f), leaf({canvas}), leaf({layers})})});
    // All the missing tabs join the layers leaf in the order of their panel ids, not of their
    // kinds: "tool-options" sorts before "toolbox" because '-' comes before 'b'. Layers stays the
    // active tab.
    reconcile_dock_tabs(edited, builtin_panels(), std::nullopt);
    EXPECT_EQ(main_nodes(edited),
              (std::vector<DockNode>{split(SplitAxis::horizontal, 0.5f), leaf({canvas}),
                                     leaf({layers, brush, color, navigator, tool_options, tools})}));
  }
  {
    SCOPED_TRACE("a layout that knows the toolbox");
    DockLayout edited = layout({main_surface({leaf({canvas, color})})});
    // Toolbox and tool options are listed here but have no tabs, so they count as closed. Colour
    // also stays beside the canvas, because the move applies only to layouts from before the
    // toolbox.
    const std::vector<std::string> known = {"canvas", "color", "toolbox", "tool-options"};
    reconcile_dock_tabs(edited, panels_of({"canvas", "color", "toolbox", "tool-options"}),
                        std::span<const std::string>(known));
    EXPECT_EQ(main_nodes(edited), (std::vector<DockNode>{leaf({canvas, color})}));
  }
}

TEST(TabReconciliation, PanelsClosedByTheUserStayClosed) {
  const PanelTable panels = panels_of({"canvas", "color", "layers"});
  const DockLayout saved = layout({main_surface({leaf({canvas, layers})})});
  DockLayout closed = saved;
  const std::vector<std::string> with_color = {"canvas", "color", "layers"};
  // Colour is registered and listed but has no tab, so the whole layout must come back unchanged,
  // focus included.
  reconcile_dock_tabs(closed, panels, std::span<const std::string>(with_color));
  EXPECT_EQ(closed, saved);

  DockLayout reopened = saved;
  const std::vector<std::string> without_color = {"canvas", "layers"};
  // The same layout with colour missing from the list: now it is a new panel and gets a tab.
  reconcile_dock_tabs(reopened, panels, std::span<const std::string>(without_color));
  // Beside the layers, not shown.
  EXPECT_EQ(main_nodes(reopened), (std::vector<DockNode>{leaf({canvas, layers, color}, 0)}));

  // An empty list hides nothing.
  DockLayout empty_list = layout({main_surface({leaf({canvas})})});
  const std::vector<std::string> none;
  reconcile_dock_tabs(empty_list, panels, std::span<const std::string>(none));
  // With no layers tab yet, colour goes into the focused leaf and is shown; layers follows and is
  // shown in turn, which leaves index 2 active.
  EXPECT_EQ(main_nodes(empty_list), (std::vector<DockNode>{leaf({canvas, color, layers}, 2)}));
}

TEST(TabReconciliation, NewPanelsGoBesideTheLayersOrIntoTheFocusedLeaf) {
  {
    SCOPED_TRACE("beside the layers, without being shown");
    const configuration::Appearance appearance;
    DockLayout edited = build_default_dock_layout(appearance, 1360);
    PanelTable panels = builtin_panels();
    add_plugin_panel(panels, "acme.palette");
    reconcile_dock_tabs(edited, panels, std::nullopt);
    // Node 6 holds the right-hand group of the default layout. The plugin tab is appended at index
    // 3 while index 0 stays active, so a newly installed panel does not cover the layers.
    EXPECT_EQ(main_nodes(edited)[6], leaf({layers, brush, color, plugin("acme.palette")}, 0));
    EXPECT_EQ(edited.focused_surface, 0u);
    EXPECT_TRUE(validate_saved_dock_layout(edited.surfaces));
  }
  {
    SCOPED_TRACE("no layers: the focused leaf, shown");
    DockLayout edited =
        layout({main_surface({split(SplitAxis::horizontal, 0.5f), leaf({canvas}), leaf({navigator})})});
    // Focus is put on the navigator leaf, node 2, so that the result can be told apart from simply
    // taking the first leaf, the canvas at node 1.
    set_focus(edited, 0, 2);
    reconcile_dock_tabs(edited, panels_of({"canvas", "navigator", "acme.palette"}), std::nullopt);
    EXPECT_EQ(main_nodes(edited)[2], leaf({navigator, plugin("acme.palette")}, 1));
  }
  {
    SCOPED_TRACE("the node editor and the workflow open from their commands only");
    DockLayout edited = layout({main_surface({leaf({canvas})})});
    // Both panels are registered, missing and not listed as known, which would get any other panel
    // a tab; these two kinds are left out.
    reconcile_dock_tabs(edited, panels_of({"canvas", "compositing.nodes", "workflows.editor"}), std::nullopt);
    EXPECT_EQ(main_nodes(edited), (std::vector<DockNode>{leaf({canvas})}));
  }
}

TEST(TabReconciliation, PanelsThatAreGoneLoseTheirTabsEverywhere) {
  // One case for each place a tab can vanish from: the active tab of a shared leaf, a tab in front
  // of another, and the only tab of a window.
  DockLayout edited = layout({main_surface({leaf({canvas, plugin("gone.one")}, 1)}),
                              window_surface({leaf({plugin("gone.two"), layers})}),
                              window_surface({leaf({plugin("gone.three")})})});
  reconcile_dock_tabs(edited, panels_of({"canvas", "layers"}), std::nullopt);
  // The third surface held nothing but a missing panel, so its window goes too. The count is
  // asserted because surface 1 is read below.
  ASSERT_EQ(edited.surfaces.size(), 2u);
  // The removed tab was the active one at index 1; the active index must drop to 0 so that it
  // still names a tab in the leaf.
  EXPECT_EQ(main_nodes(edited), (std::vector<DockNode>{leaf({canvas})}));
  EXPECT_EQ(std::get<WindowSurface>(edited.surfaces[1]).tree.nodes, (std::vector<DockNode>{leaf({layers})}));
}

}  // namespace
}  // namespace tavelu::desktop
