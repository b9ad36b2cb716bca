#include "ui/widgets/segmented_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelu::ui {
namespace {

TEST(SegmentRow, EqualSharesThenEachLabelsOwnThenLessPaddingThenInProportion) {
  struct Case {
    const char* name;
    std::vector<float> texts;
    float available;
    float padding;
    std::vector<float> widths;
  };
  // 4 points between neighbours, 6 on either side of a label, at least 2.
  const Case cases[] = {
      {"every label fits a third", {48, 38, 28}, 308, 6, {100, 100, 100}},
      // 100 + 30 + 30 = 160 of 188 padded: each keeps its own and gets a third of the 28 left.
      {"one label is wider than a third", {88, 18, 18}, 196, 6, {100 + 28.0f / 3, 30 + 28.0f / 3, 30 + 28.0f / 3}},
      {"exactly the labels", {108, 18, 18}, 188, 6, {120, 30, 30}},
      // 150 of labels in 162: 2 on either side.
      {"padding given up", {80, 40, 30}, 170, 2, {84, 44, 34}},
      // 150 of labels and 12 of the least padding in 120: in proportion to 84, 44, 34.
      {"too narrow for the labels", {80, 40, 30}, 128, 2, {120 * 84.0f / 162, 120 * 44.0f / 162, 120 * 34.0f / 162}},
      {"no room", {10, 10}, 4, 6, {1, 1}},
      {"none", {}, 100, 6, {}},
  };
  for (const Case& c : cases) {
    const SegmentRow row = segment_row(c.texts, c.available, 4, 6, 2);
    EXPECT_FLOAT_EQ(row.padding, c.padding) << c.name;
    ASSERT_EQ(row.widths.size(), c.widths.size()) << c.name;
    for (std::size_t i = 0; i < row.widths.size(); ++i) EXPECT_FLOAT_EQ(row.widths[i], c.widths[i]) << c.name << " " << i;
  }
}

}  // namespace
}  // namespace tavelu::ui
