// The zones of a tab strip that a dragged group can be dropped on: button
// sizes, the edge band, the tab bar, ties between edges, the leaf under a
// point, and the glyph each button shows.

#include "desktop/windows/drop_zones.h"

#include <gtest/gtest.h>

#include "../docking/dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

DockNode leaf_node_at(DockRect rect, PanelTab shown) {
  DockLeaf node;
  node.rect = rect;
  node.tabs = {shown};
  return node;
}

TEST(DropZones, ButtonsAreSizedByTheControlHeightAndTheLeaf) {
  struct Case {
    DockRect leaf;
    float side;
  };
  const Case cases[] = {
      {{{0, 0}, {1000, 600}}, 32},  // 28 + 4
      {{{0, 0}, {150, 600}}, 30},   // a fifth of the width
      {{{0, 0}, {1000, 100}}, 20},  // a fifth of the height
  };
  for (const Case& c : cases) {
    const auto buttons = drop_zone_buttons(c.leaf, 28);
    const float cx = (c.leaf.min.x + c.leaf.max.x) / 2;
    const float cy = (c.leaf.min.y + c.leaf.max.y) / 2;
    const float step = c.side + 4;
    const float h = c.side / 2;
    const DropZoneButton expected[] = {
        {{{cx - step - h, cy - h}, {cx - step + h, cy + h}}, "dock_left"},
        {{{cx + step - h, cy - h}, {cx + step + h, cy + h}}, "dock_right"},
        {{{cx - h, cy - step - h}, {cx + h, cy - step + h}}, "dock_top"},
        {{{cx - h, cy + step - h}, {cx + h, cy + step + h}}, "dock_bottom"},
        {{{cx - h, cy - h}, {cx + h, cy + h}}, "tab"},
    };
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(buttons[i], expected[i]) << c.side << " " << i;
  }
  // 10 + 4 clamped up to 24.
  EXPECT_FLOAT_EQ(drop_zone_buttons({{0, 0}, {1000, 600}}, 10)[4].rect.max.x, 512);
}

TEST(DropZones, ThePointPicksAButtonTheTabBarOrTheNearestEdge) {
  const DockRect wide{{0, 0}, {1000, 600}};
  const DockRect small{{0, 0}, {50, 50}};
  struct Case {
    const char* what;
    DockRect leaf;
    DockPoint point;
    std::string_view zone;
  };
  const Case cases[] = {
      {"outside", wide, {-1, 300}, ""},
      {"on the border", wide, {0, 300}, "dock_left"},
      {"in the band (42)", wide, {41.9f, 300}, "dock_left"},
      {"just past the band", wide, {42, 300}, ""},
      {"near the right", wide, {990, 300}, "dock_right"},
      {"near the bottom", wide, {500, 580}, "dock_bottom"},
      // The left button's outer edge: 500 − 36 − 16.
      {"on a button's edge", wide, {448, 300}, "dock_left"},
      {"the centre button", wide, {500, 300}, "tab"},
      {"the top button", wide, {500, 264}, "dock_top"},
      {"the tab bar", wide, {500, 10}, "tab"},
      {"the tab bar inside the side band", wide, {20, 10}, "dock_top"},
      {"a tie goes left", wide, {5, 5}, "dock_left"},
      // Band 12 in a 50-point leaf (a fifth of it is 10).
      {"small leaf, bottom band", small, {13, 40}, "dock_bottom"},
      {"small leaf, centre", small, {25, 25}, "tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pick_drop_zone(c.leaf, c.point, 28, 30), c.zone);
  }
}

TEST(DropZones, HighlightsAndTheLeafUnderThePoint) {
  const DockRect leaf{{10, 20}, {110, 220}};
  EXPECT_EQ(zone_highlight_rect(leaf, "dock_left"), (DockRect{{10, 20}, {60, 220}}));
  EXPECT_EQ(zone_highlight_rect(leaf, "dock_right"), (DockRect{{60, 20}, {110, 220}}));
  EXPECT_EQ(zone_highlight_rect(leaf, "dock_top"), (DockRect{{10, 20}, {110, 120}}));
  EXPECT_EQ(zone_highlight_rect(leaf, "dock_bottom"), (DockRect{{10, 120}, {110, 220}}));
  EXPECT_EQ(zone_highlight_rect(leaf, "tab"), leaf);

  DockTree tree = testing::tree({split(SplitAxis::horizontal, 0.5f), leaf_node_at({{0, 0}, {100, 100}}, tab(PanelKind::canvas)),
                                 leaf_node_at({{100, 0}, {200, 100}}, tab(PanelKind::layers))});
  EXPECT_EQ(leaf_under_point(tree, {100, 50}), std::optional<std::size_t>(1));  // the shared edge: the first
  EXPECT_EQ(leaf_under_point(tree, {150, 50}), std::optional<std::size_t>(2));
  EXPECT_EQ(leaf_under_point(tree, {250, 50}), std::nullopt);

  // A leaf found: its active tab is the target, no zone leaves the highlight empty.
  DockLayout layout = testing::layout({MainSurface{tree}});
  const auto target = find_drop_target_on(layout, 0, {150, 50}, 28, 30, {});
  ASSERT_TRUE(target);
  EXPECT_EQ(target->target_tab, std::optional<PanelTab>(tab(PanelKind::layers)));
  EXPECT_EQ(target->zone, "tab");
  EXPECT_EQ(target->buttons.size(), 5u);
  // The empty main window: inside its area any drop fills it; outside there is none.
  const DockLayout empty = testing::layout({main_surface({})});
  const DockRect area{{0, 30}, {800, 600}};
  const auto whole = find_drop_target_on(empty, 0, {400, 300}, 28, 30, area);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->target_tab);
  EXPECT_EQ(whole->highlight, area);
  EXPECT_TRUE(whole->buttons.empty());
  EXPECT_FALSE(find_drop_target_on(empty, 0, {400, 10}, 28, 30, area));
}

// A 32-point button at (100, 100): the glyph box is 14.08 points across
// its middle; each side's half of it, or a 14.4-point square for "tab".
TEST(DropZones, EachButtonsGlyph) {
  struct Case {
    std::string_view zone;
    DockRect glyph;
  };
  const DockRect square{{100, 100}, {132, 132}};
  const float low = 116 - 0.22f * 32;
  const float high = 116 + 0.22f * 32;
  const Case cases[] = {
      {"dock_left", {{low, low}, {116, high}}},
      {"dock_right", {{116, low}, {high, high}}},
      {"dock_top", {{low, low}, {high, 116}}},
      {"dock_bottom", {{low, 116}, {high, high}}},
      {"tab", {{116 - 0.225f * 32, 116 - 0.225f * 32}, {116 + 0.225f * 32, 116 + 0.225f * 32}}},
  };
  for (const Case& c : cases) EXPECT_EQ(drop_zone_glyph(DropZoneButton{square, c.zone}), c.glyph) << c.zone;
}

}  // namespace
}  // namespace tavelu::desktop
