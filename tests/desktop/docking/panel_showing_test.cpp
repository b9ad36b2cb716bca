// Showing a panel's tab: a tab already in the layout is brought forward
// where it is, a missing Nodes or Workflow tab goes below the canvas, any
// other missing tab into the main surface's focused leaf.

#include "desktop/docking/panel_showing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/docking/layout_validation.h"
#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Each row of one table runs through show_panel_tab, and the edited layout is compared with a
// hand-written one. A surface's tree is a flat vector in which the children of node i sit at 2i+1
// and 2i+2, so the order of the nodes in a row is part of what is tested. Nodes, focus and
// validity are checked separately, because the expected layouts describe the trees and the last
// two fields of a row give the focus.
constexpr PanelTab canvas = builtin_tab(PanelKind::canvas);
constexpr PanelTab color = builtin_tab(PanelKind::color);
constexpr PanelTab brush = builtin_tab(PanelKind::brush);
constexpr PanelTab layers = builtin_tab(PanelKind::layers);
constexpr PanelTab nodes = builtin_tab(PanelKind::nodes);
constexpr PanelTab workflow = builtin_tab(PanelKind::workflow);

// Canvas on the left, the layers group on the right.
std::vector<DockNode> canvas_and_group() {
  return {split(SplitAxis::horizontal, 0.75f), leaf({canvas}), leaf({layers, brush, color})};
}

TEST(PanelShowing, EachCaseEndsWithTheTabShownAndFocused) {
  struct Case {
    const char* name;
    DockLayout before;
    // Focus before the call. It must not decide where a tab already in the layout is shown, nor
    // draw a missing colour tab into a window.
    std::optional<std::size_t> focused_surface;
    PanelTab shown;
    DockLayout after;
    std::size_t surface;
    std::size_t node;
  };
  // In the workflow row the canvas leaf at node 1 becomes a vertical split. Its children land at
  // 2*1+1 = 3 (canvas) and 2*1+2 = 4 (workflow), while the layers group stays at node 2, hence the
  // expected focus 0, 4. The second argument of leaf is the index of the active tab: brush is 1 in
  // its group.
  const Case cases[] = {
      {"a tab in the layout becomes its leaf's active tab", layout({main_surface(canvas_and_group())}), 0, brush,
       layout({main_surface({split(SplitAxis::horizontal, 0.75f), leaf({canvas}), leaf({layers, brush, color}, 1)})}),
       0, 2},
      {"a missing workflow tab opens below the canvas, which keeps 0.42", layout({main_surface(canvas_and_group())}),
       0, workflow,
       layout({main_surface({split(SplitAxis::horizontal, 0.75f), split(SplitAxis::vertical, 0.42f),
                             leaf({layers, brush, color}), leaf({canvas}), leaf({workflow})})}),
       0, 4},
      {"a missing nodes tab opens below a floating canvas",
       layout({main_surface({leaf({layers})}), window_surface({leaf({canvas})})}), 0, nodes,
       layout({main_surface({leaf({layers})}),
               window_surface({split(SplitAxis::vertical, 0.42f), leaf({canvas}), leaf({nodes})})}),
       1, 2},
      {"without a canvas the nodes tab joins the focused leaf", layout({main_surface({leaf({layers})})}), 0, nodes,
       layout({main_surface({leaf({layers, nodes}, 1)})}), 0, 0},
      {"another missing tab joins the main surface even when a window is focused",
       layout({main_surface({leaf({canvas})}), window_surface({leaf({layers})})}), 1, color,
       layout({main_surface({leaf({canvas, color}, 1)}), window_surface({leaf({layers})})}), 0, 0},
      {"a workflow tab in a floating window is shown there",
       layout({main_surface({leaf({canvas})}), window_surface({leaf({workflow, layers}, 1)})}), 0, workflow,
       layout({main_surface({leaf({canvas})}), window_surface({leaf({workflow, layers}, 0)})}), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockLayout edited = c.before;
    edited.focused_surface = c.focused_surface;
    show_panel_tab(edited, c.shown);
    // Stops the row on a mismatch, since the loop below indexes both surface lists with the edited
    // size.
    ASSERT_EQ(edited.surfaces.size(), c.after.surfaces.size());
    for (std::size_t surface = 0; surface < edited.surfaces.size(); ++surface)
      EXPECT_EQ(tree_of(edited.surfaces[surface])->nodes, tree_of(c.after.surfaces[surface])->nodes) << surface;
    EXPECT_EQ(edited.focused_surface, std::optional<std::size_t>(c.surface));
    EXPECT_EQ(tree_of(edited.surfaces[c.surface])->focused_node, std::optional<std::size_t>(c.node));
    // Whatever the edit did, the result must still pass the check applied to saved layouts.
    EXPECT_TRUE(validate_saved_dock_layout(edited.surfaces));
  }
}

}  // namespace
}  // namespace tavelu::desktop
