#include "ui/widgets/segmented_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelu::ui {
namespace {

TEST(SegmentWidths, EqualSharesThenEachLabelsOwnThenInProportion) {
  struct Case {
    const char* name;
    std::vector<float> needs;
    float available;
    std::vector<float> widths;
  };
  // 4 points between neighbours.
  const Case cases[] = {
      {"every label fits a third", {60, 50, 40}, 308, {100, 100, 100}},
      // 100 + 30 + 30 = 160 of 188: each keeps its own and gets a third of the 28 left.
      {"one label is wider than a third", {100, 30, 30}, 196, {100 + 28.0f / 3, 30 + 28.0f / 3, 30 + 28.0f / 3}},
      {"exactly the labels", {120, 30, 30}, 188, {120, 30, 30}},
      // 240 of need for 120 of room: half of each.
      {"too narrow for the labels", {120, 60, 60}, 128, {60, 30, 30}},
      {"no room", {10, 10}, 4, {1, 1}},
      {"none", {}, 100, {}},
  };
  for (const Case& c : cases) {
    const std::vector<float> widths = segment_widths(c.needs, c.available, 4);
    ASSERT_EQ(widths.size(), c.widths.size()) << c.name;
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_FLOAT_EQ(widths[i], c.widths[i]) << c.name << " " << i;
  }
}

}  // namespace
}  // namespace tavelu::ui
