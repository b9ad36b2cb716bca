// Laying a heap tree out in rectangles, the separators between split
// children and the limit on dragging them.

#include "ui/dock/dock_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavelu::ui::dock {
namespace {

Rect rect(float x0, float y0, float x1, float y1) { return Rect{ImVec2(x0, y0), ImVec2(x1, y1)}; }

void expect_rect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.min.x, expected.min.x) << what;
  EXPECT_FLOAT_EQ(actual.min.y, expected.min.y) << what;
  EXPECT_FLOAT_EQ(actual.max.x, expected.max.x) << what;
  EXPECT_FLOAT_EQ(actual.max.y, expected.max.y) << what;
}

// A canvas over a horizontal split of the right column, as the default
// layout nests them: root horizontal 0.75, its second child vertical 0.4.
TEST(DockTreeLayout, NestedSplitsShareTheAreaAroundTheirSeparators) {
  Tree tree(7);
  tree[0] = split_node(SplitAxis::horizontal, 0.75f);
  tree[1] = leaf_node(1);
  tree[2] = split_node(SplitAxis::vertical, 0.4f);
  tree[5] = leaf_node(2, 1);
  tree[6] = leaf_node(3);
  lay_out(tree, rect(10, 20, 810, 620), 6, 30);
  // Midline 10 + 800 × 0.75 = 610; the right column 613..810, 600 high.
  expect_rect(tree[0].rect, rect(10, 20, 810, 620), "root");
  expect_rect(tree[1].rect, rect(10, 20, 607, 620), "canvas");
  expect_rect(tree[2].rect, rect(613, 20, 810, 620), "column");
  // Midline 20 + 600 × 0.4 = 260.
  expect_rect(tree[5].rect, rect(613, 20, 810, 257), "upper");
  expect_rect(tree[6].rect, rect(613, 263, 810, 620), "lower");
  expect_rect(tree[5].body, rect(613, 50, 810, 257), "upper body below its tab bar");
  expect_rect(separator_rect(tree[2].rect, SplitAxis::vertical, 0.4f, 6), rect(613, 257, 810, 263), "separator");
  // Unreached slots keep what they had.
  expect_rect(tree[3].rect, Rect{}, "unreached");
}

TEST(DockTreeLayout, ASeparatorLandsOnAWholePointAndALeafShorterThanItsBarHasNoBody) {
  EXPECT_FLOAT_EQ(separator_midline(rect(0, 0, 333, 10), SplitAxis::horizontal, 0.5f), 167.0f);  // 166.5 rounds up
  EXPECT_FLOAT_EQ(separator_midline(rect(0, 0, 100, 10), SplitAxis::horizontal, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(separator_midline(rect(0, 0, 100, 10), SplitAxis::horizontal, std::nanf("")), 50.0f);
  Tree tree{leaf_node(1)};
  lay_out(tree, rect(0, 0, 100, 20), 6, 30);
  EXPECT_FLOAT_EQ(tree[0].body.min.y, 20.0f);
  EXPECT_FLOAT_EQ(tree[0].body.max.y, 20.0f);
  // A split narrower than its separator gives both children nothing.
  const SplitAreas areas = split_areas(rect(0, 0, 4, 10), SplitAxis::horizontal, 0.5f, 6);
  EXPECT_FLOAT_EQ(areas.first.width(), 0.0f);
  EXPECT_FLOAT_EQ(areas.second.width(), 0.0f);
}

// With panel padding 8, tab height 30 and control height 26 the limit is
// 2 × 8 + 30 + 26 + 8 = 80 points.
TEST(DockTreeLayout, ADraggedSeparatorStopsAtTheLimitFromEitherEnd) {
  struct Case {
    const char* name;
    Rect split;
    SplitAxis axis;
    float midline;
    float expected;
  };
  const Case cases[] = {
      {"left end", rect(100, 0, 600, 400), SplitAxis::horizontal, 105, 80.0f / 500},
      {"right end", rect(100, 0, 600, 400), SplitAxis::horizontal, 590, 420.0f / 500},
      {"free", rect(100, 0, 600, 400), SplitAxis::horizontal, 350, 0.5f},
      {"top", rect(0, 50, 300, 450), SplitAxis::vertical, 60, 80.0f / 400},
      {"bottom", rect(0, 50, 300, 450), SplitAxis::vertical, 1000, 320.0f / 400},
      {"exactly twice the limit", rect(0, 0, 160, 10), SplitAxis::horizontal, 3, 0.5f},
  };
  for (const Case& c : cases) {
    const float fraction = dragged_fraction(c.split, c.axis, c.midline, 80, 0.3f);
    EXPECT_FLOAT_EQ(fraction, c.expected) << c.name;
    const float mid = separator_midline(c.split, c.axis, fraction);
    const float low = c.axis == SplitAxis::horizontal ? c.split.min.x : c.split.min.y;
    const float high = c.axis == SplitAxis::horizontal ? c.split.max.x : c.split.max.y;
    EXPECT_GE(mid - low, 80.0f) << c.name;
    EXPECT_GE(high - mid, 80.0f) << c.name;
  }
  // No room for the limit on both sides, or no position: the fraction stays.
  EXPECT_FLOAT_EQ(dragged_fraction(rect(0, 0, 159, 10), SplitAxis::horizontal, 3, 80, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(dragged_fraction(rect(0, 0, 500, 10), SplitAxis::horizontal, std::nanf(""), 80, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(
      dragged_fraction(rect(0, 0, 500, 10), SplitAxis::horizontal, std::numeric_limits<float>::infinity(), 80, 0.3f),
      0.3f);
}

// The default layout's tools strip is a tenth of the canvas column: at the
// smallest window that is 60 points, too short for its bar and one row of
// buttons, so the layout shows it at the limit a drag would stop at, and
// gives the tenth back when the column is tall again.
TEST(DockTreeLayout, ASmallAreaShowsEachSplitChildAtLeastTheLimit) {
  Tree tree(3);
  tree[0] = split_node(SplitAxis::vertical, 0.1f);
  tree[1] = leaf_node(1);
  tree[2] = leaf_node(1);
  struct Case {
    float height;
    float first_bottom;  // the separator's midline less half its width
  };
  const Case cases[] = {
      {600, 80 - 3},   // 60 would be a tenth
      {830, 83 - 3},   // a tenth is above the limit
      {2000, 200 - 3},
      {150, 15 - 3},   // shorter than twice the limit: its own fraction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    lay_out(tree, rect(0, 0, 400, c.height), 6, 30, 80);
    EXPECT_FLOAT_EQ(tree[1].rect.max.y, c.first_bottom);
    EXPECT_FLOAT_EQ(tree[2].rect.min.y, c.first_bottom + 6);
    EXPECT_FLOAT_EQ(tree[0].fraction, 0.1f);
  }
  // The far end is held back as well.
  tree[0].fraction = 0.95f;
  lay_out(tree, rect(0, 0, 400, 600), 6, 30, 80);
  EXPECT_FLOAT_EQ(tree[2].rect.min.y, 520 + 3);
  EXPECT_FLOAT_EQ(shown_fraction(rect(0, 0, 400, 600), SplitAxis::vertical, 0.95f, 80), 520.0f / 600);
}

}  // namespace
}  // namespace tavelu::ui::dock
