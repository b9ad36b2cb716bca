// The layout check: one table of layouts that pass and fail, each named
// after the invariant it tests.

#include "desktop/docking/layout_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Feeds lists of surfaces to validate_saved_dock_layout and checks its yes or no. The helpers
// build lists that sit exactly on a limit, 32 surfaces, 128 nodes or 128 tabs, and are sound in
// other respects, so that one step more is the only reason for a refusal. Nodes are stored by
// position: the children of the split at index i are at 2i + 1 and 2i + 2. The last test sets odd
// values in the fields the check leaves alone.
constexpr PanelTab canvas = builtin_tab(PanelKind::canvas);
constexpr PanelTab layers = builtin_tab(PanelKind::layers);

DockSurface canvas_main() { return main_surface({leaf({canvas})}); }

// A main surface followed by `count - 1` floating windows of one plugin tab each.
std::vector<DockSurface> surfaces(std::size_t count) {
  std::vector<DockSurface> list{canvas_main()};
  // Each window gets its own key, from 1 to count - 1, so no list fails for a repeated tab. The
  // count must be at least 1, because the main surface is there in any case.
  for (std::uint32_t i = 1; i < count; ++i) list.push_back(window_surface({leaf({plugin_tab(i)})}));
  return list;
}

// A chain of splits down the left edge; its last leaf sits at index `last`,
// the node list holding `size` entries.
std::vector<DockNode> nodes_of_size(std::size_t size) {
  // Slots that the chain does not reach stay empty, as an unreached leaf would make the layout
  // invalid. The size must be at least 1, since a leaf is always written at the end.
  std::vector<DockNode> nodes(size, empty_node());
  // Root split, children 1 and 2: leaf 2 is one tab; fill node 1 down.
  std::size_t at = 0;
  std::uint32_t key = 1;
  // With 128 nodes, splits go to 0, 1, 3, 7, 15 and 31, with leaves at their right children 2, 4,
  // 8, 16, 32 and 64. At 63 the right child would be 128, past the list, so the loop stops and 63
  // becomes the last leaf.
  while (2 * at + 2 < size) {
    nodes[at] = split(SplitAxis::horizontal, 0.5f);
    nodes[2 * at + 2] = leaf({plugin_tab(key++)});
    at = 2 * at + 1;
  }
  nodes[at] = leaf({plugin_tab(key++)});
  return nodes;
}

std::vector<DockSurface> with_tabs(std::size_t count) {
  std::vector<PanelTab> tabs;
  // The keys differ, so the number of tabs is all that separates 128 from 129.
  for (std::uint32_t i = 0; i < count; ++i) tabs.push_back(plugin_tab(i));
  return {main_surface({leaf(tabs)})};
}

TEST(LayoutValidation, Table) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  auto fraction = [](float value) {
    return std::vector<DockSurface>{main_surface({split(SplitAxis::vertical, value), leaf({canvas}), leaf({layers})})};
  };
  auto scroll = [](float value) {
    DockNode node = leaf({canvas});
    std::get<DockLeaf>(node).scroll = value;
    return std::vector<DockSurface>{main_surface({node})};
  };
  std::vector<DockNode> max_nodes = nodes_of_size(128);
  std::vector<DockNode> too_many = max_nodes;
  // An unreached empty slot is allowed, so the added entry breaks nothing but the limit of 128.
  too_many.push_back(empty_node());

  struct Case {
    const char* name;
    std::vector<DockSurface> surfaces;
    bool valid;
  };
  // Empty surfaces count towards the limit: 31 and two empty ones make 33. Both ends of the
  // fraction range are allowed, and 1.0000001f is the next float above 1. A built-in tab is the
  // same tab whatever its key, while plugin tabs are told apart by key, so two plugin ids that
  // yield one key clash like a repeated tab.
  const std::vector<Case> cases = {
      {"one canvas leaf", {canvas_main()}, true},
      {"no surfaces", {}, false},
      {"32 surfaces", surfaces(32), true},
      {"33 surfaces", surfaces(33), false},
      {"empty surfaces count", [] { auto list = surfaces(31); list.push_back(EmptySurface{}); list.push_back(EmptySurface{}); return list; }(), false},
      {"first surface empty", {EmptySurface{}, window_surface({leaf({canvas})})}, false},
      {"first surface a window", {window_surface({leaf({canvas})})}, false},
      {"a second main surface", {canvas_main(), main_surface({leaf({layers})})}, true},
      {"a main surface without nodes", {main_surface({})}, true},
      {"a window without nodes", {canvas_main(), window_surface({})}, false},
      {"128 nodes", {main_surface(max_nodes)}, true},
      {"129 nodes", {main_surface(too_many)}, false},
      {"an empty root", {main_surface({empty_node(), leaf({canvas})})}, false},
      {"a split's child past the list", {main_surface({split(SplitAxis::horizontal, 0.5f), leaf({canvas})})}, false},
      {"a split's empty child", {main_surface({split(SplitAxis::horizontal, 0.5f), leaf({canvas}), empty_node()})}, false},
      {"unreached empty slots", {main_surface({leaf({canvas}), empty_node(), empty_node()})}, true},
      {"an unreached leaf", {main_surface({leaf({canvas}), empty_node(), leaf({layers})})}, false},
      {"fraction 0", fraction(0.0f), true},
      {"fraction 1", fraction(1.0f), true},
      {"fraction 1.0000001", fraction(1.0000001f), false},
      {"fraction -0.0000001", fraction(-0.0000001f), false},
      {"fraction NaN", fraction(nan), false},
      {"fraction infinite", fraction(infinity), false},
      {"a leaf without tabs", {main_surface({leaf({})})}, false},
      {"active index equal to the tab count", {main_surface({leaf({canvas, layers}, 2)})}, false},
      {"active index below the tab count", {main_surface({leaf({canvas, layers}, 1)})}, true},
      {"scroll NaN", scroll(nan), false},
      {"scroll infinite", scroll(-infinity), false},
      {"two canvas tabs in one leaf", {main_surface({leaf({canvas, canvas})})}, false},
      {"two canvas tabs on two surfaces", {canvas_main(), window_surface({leaf({canvas})})}, false},
      {"the same plugin tab in two leaves",
       {main_surface({split(SplitAxis::horizontal, 0.5f), leaf({plugin_tab(5)}), leaf({plugin_tab(5)})})}, false},
      {"two plugin tabs with different keys", {main_surface({leaf({plugin_tab(5), plugin_tab(6)})})}, true},
      {"the same built-in tab twice, keys apart", {main_surface({leaf({PanelTab{PanelKind::layers, 1}, PanelTab{PanelKind::layers, 2}})})}, false},
      {"two panels whose ids collide",
       {main_surface({leaf({plugin("costarring"), plugin("liquid")})})}, false},
      {"128 tabs", with_tabs(128), true},
      {"129 tabs", with_tabs(129), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the list of surfaces is passed in, so the layout's focused surface and translations
    // cannot affect the answer.
    EXPECT_EQ(validate_saved_dock_layout(c.surfaces), c.valid);
  }
}

TEST(LayoutValidation, FocusCollapseAndWindowStatesAreNotLookedAt) {
  DockLayout checked = layout({canvas_main(), window_surface({leaf({layers})})});
  // There are two surfaces and one node in the main tree, so 40 here and 99 below point at
  // nothing, yet the layout must pass.
  checked.focused_surface = 40;
  DockTree& main = std::get<MainSurface>(checked.surfaces[0]).tree;
  main.focused_node = 99;
  main.collapsed = true;
  main.collapsed_leaf_count = -7;
  FloatingWindowState& window = std::get<WindowSurface>(checked.surfaces[1]).window;
  // A scroll that is NaN fails the check, but the same value in a window's rectangle does not.
  window.screen_rect = DockRect{{std::nanf(""), 0}, {0, 0}};
  window.expanded_height = -1;
  EXPECT_TRUE(validate_saved_dock_layout(checked.surfaces));
}

}  // namespace
}  // namespace tavelu::desktop
