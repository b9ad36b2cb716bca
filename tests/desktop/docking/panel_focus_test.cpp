// "focus" on a panel: its tab becomes the active one of its group and the
// group the focused one; an unknown panel or one not in the layout changes
// nothing.

#include "desktop/docking/panel_focus.h"

#include <gtest/gtest.h>

#include "desktop/docking/tree_edits.h"
#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

TEST(PanelFocus, TheTabBecomesActiveAndItsGroupFocused) {
  PanelTable panels = builtin_panels();
  add_plugin_panel(panels, "native_paint.panel");
  const DockLayout start =
      layout({main_surface({split(SplitAxis::horizontal, 0.7f), leaf({tab(PanelKind::canvas)}),
                            leaf({tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::color),
                                  plugin("native_paint.panel")})}),
              window_surface({leaf({tab(PanelKind::navigator), tab(PanelKind::tools)})})});
  const struct {
    const char* panel;
    bool found;
    std::size_t surface, node, active;
  } cases[] = {
      {"color", true, 0, 2, 2},
      {"brush", true, 0, 2, 1},
      {"native_paint.panel", true, 0, 2, 3},
      {"toolbox", true, 1, 0, 1},
      {"canvas", true, 0, 1, 0},
      {"compositing.nodes", false, 0, 0, 0},  // registered, not in the layout
      {"no.such.panel", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DockLayout edited = start;
    EXPECT_EQ(focus_panel_tab(edited, panels, c.panel), c.found) << c.panel;
    if (!c.found) {
      EXPECT_EQ(edited, start) << c.panel;
      continue;
    }
    EXPECT_EQ(leaf_at(edited, c.surface, c.node)->active, c.active) << c.panel;
    EXPECT_EQ(edited.focused_surface, c.surface) << c.panel;
  }
}

}  // namespace
}  // namespace tavelu::desktop
