// Showing a panel: an existing tab comes forward in its leaf, a graph tab
// opens below the canvas, any other tab joins the focused leaf; the
// "nodes.open" request picks the Nodes or the Workflow tab by its mode.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/requests/show_panel.h"

namespace tavelu::desktop {
namespace {

// Builds small dock layouts by hand, passes them to show_tab_in_layout or to a parsed request,
// then finds the tab again and compares its node and active index. Nodes are numbered like a
// binary heap: the children of node n are 2n + 1 and 2n + 2, so splitting a leaf keeps its number
// for the split and moves its tabs to a child. The first test works on bare layouts; the second
// replaces the dock layout of one running app.
constexpr PanelTab canvas = builtin_tab(PanelKind::canvas);
constexpr PanelTab layers = builtin_tab(PanelKind::layers);
constexpr PanelTab brush = builtin_tab(PanelKind::brush);
constexpr PanelTab nodes = builtin_tab(PanelKind::nodes);
constexpr PanelTab workflow = builtin_tab(PanelKind::workflow);

// Canvas on the left (node 1), Layers and Brush on the right (node 2).
DockLayout canvas_and_panels() {
  // The main leaf starts as node 0; the split makes that number the parent, with the canvas at 1
  // and the panels at 2. Focus goes to node 2 explicitly, since the cases for joining the focused
  // leaf expect their tab there. EXPECT is used because gtest's ASSERT macros cannot stand in a
  // function that returns a value.
  DockLayout layout = layout_with_main_leaf({canvas});
  EXPECT_TRUE(split_node(main_tree(layout), 0, SplitSide::right, 0.75f, {layers, brush}).ok());
  set_focus(layout, 0, 2);
  return layout;
}

TEST(ShowPanel, ATabComesForwardOrOpensWhereItsKindBelongs) {
  struct Case {
    const char* name;
    DockLayout layout;
    PanelTab tab;
    // Where the tab must be afterwards, and the leaf's tabs.
    std::size_t node;
    std::vector<PanelTab> leaf_tabs;
    // The canvas keeps the upper 0.42 of a vertical split at the root.
    std::optional<std::size_t> vertical_split;
  };
  DockLayout with_nodes = canvas_and_panels();
  // Adds the tab without touching the leaf's active index, so the first case can see
  // show_tab_in_layout bring it forward.
  leaf_at(with_nodes, 0, 2)->tabs.push_back(nodes);
  DockLayout no_canvas = layout_with_main_leaf({layers});
  std::vector<Case> cases;
  cases.push_back({"a present tab comes forward", with_nodes, nodes, 2, {layers, brush, nodes}, std::nullopt});
  // The canvas leaf, node 1, becomes the split: the canvas moves to 2·1 + 1 = 3 and the new tab
  // lands in 2·1 + 2 = 4.
  cases.push_back({"nodes open below the canvas", canvas_and_panels(), nodes, 4, {nodes}, 1});
  cases.push_back({"workflow opens below the canvas", canvas_and_panels(), workflow, 4, {workflow}, 1});
  cases.push_back({"other kinds join the focused leaf", canvas_and_panels(), builtin_tab(PanelKind::color), 2,
                   {layers, brush, builtin_tab(PanelKind::color)}, std::nullopt});
  cases.push_back({"without a canvas nodes join the focused leaf", no_canvas, nodes, 0, {layers, nodes},
                   std::nullopt});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    show_tab_in_layout(c.layout, c.tab);
    const auto found = find_tab(c.layout, c.tab);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->surface, 0u);
    EXPECT_EQ(found->node, c.node);
    const DockLeaf* leaf = leaf_at(c.layout, 0, c.node);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->tabs, c.leaf_tabs);
    EXPECT_EQ(leaf->active, found->tab);
    EXPECT_EQ(c.layout.focused_surface, std::optional<std::size_t>(0));
    EXPECT_EQ(main_tree(c.layout).focused_node, std::optional<std::size_t>(c.node));
    if (c.vertical_split) {
      const DockSplit* split = split_of(main_tree(c.layout).nodes.at(*c.vertical_split));
      ASSERT_NE(split, nullptr);
      EXPECT_EQ(split->axis, SplitAxis::vertical);
      EXPECT_FLOAT_EQ(split->fraction, 0.42f);
      const DockLeaf* above = leaf_at(c.layout, 0, 2 * *c.vertical_split + 1);
      ASSERT_NE(above, nullptr);
      EXPECT_EQ(above->tabs, std::vector<PanelTab>{canvas});
    }
  }
}

TEST(ShowPanel, TheNodesRequestPicksTheTabByItsMode) {
  AppHarness harness("show-panel-request");
  App& app = harness.start();
  struct Case {
    const char* text;
    PanelTab shown;
  };
  // The mode counts when it is exactly "workflow" inside an object; a different case, a bare
  // string or no value gives the Nodes tab.
  const Case cases[] = {
      {R"({"id":"nodes.open"})", nodes},
      {R"({"id":"nodes.open","value":{"mode":"workflow"}})", workflow},
      {R"({"id":"nodes.open","value":{"mode":"Workflow"}})", nodes},
      {R"({"id":"nodes.open","value":"workflow"})", nodes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The app is shared by the cases, so the layout starts afresh each time; a Nodes tab left by
    // the first case would break the second one's check that the other tab is absent.
    app.dock.layout = canvas_and_panels();
    handle_desktop_request(app, json::parse(c.text).value());
    const auto found = find_tab(app.dock.layout, c.shown);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(leaf_at(app.dock.layout, found->surface, found->node)->active, found->tab);
    const PanelTab other = c.shown == nodes ? workflow : nodes;
    EXPECT_FALSE(find_tab(app.dock.layout, other).has_value());
  }
}

}  // namespace
}  // namespace tavelu::desktop
