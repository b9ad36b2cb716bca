// The histogram underlay's columns: how many for a width, and which bins
// each column's height comes from.

#include <gtest/gtest.h>

#include <array>

#include "desktop/panels/nodes/histogram_underlay.h"

namespace tavelu::desktop::nodes {
namespace {

TEST(HistogramUnderlay, ColumnsTakeTheLargestBinTheyCover) {
  std::array<std::uint64_t, 256> bins{};
  EXPECT_TRUE(histogram_columns(bins, 600).filled.empty());
  EXPECT_EQ(histogram_columns(bins, 600).scale, 1u);

  for (std::uint32_t k = 0; k < 256; ++k) bins[k] = k + 1;
  struct Case {
    float width;
    std::uint32_t count;
  };
  for (const Case c : {Case{600, 256}, Case{256, 256}, Case{100, 100}, Case{99.2f, 100}, Case{0.5f, 1}, Case{0, 1},
                       Case{-3, 1}}) {
    const HistogramColumns columns = histogram_columns(bins, c.width);
    EXPECT_EQ(columns.count, c.count) << c.width;
    EXPECT_EQ(columns.scale, 256u);
    ASSERT_EQ(columns.filled.size(), c.count) << c.width;
    // Column k covers floor(256 k / n) up to floor(256 (k + 1) / n): its
    // value is the last bin's, k from 0 here.
    for (std::uint32_t k = 0; k < c.count; ++k)
      EXPECT_EQ(columns.filled[k].value, 256u * (k + 1) / c.count) << c.width << " column " << k;
  }

  // 100 columns: each two or three bins.
  const HistogramColumns hundred = histogram_columns(bins, 100);
  EXPECT_EQ(hundred.filled[0].value, 2u);   // bins 0, 1
  EXPECT_EQ(hundred.filled[1].value, 5u);   // bins 2, 3, 4

  std::array<std::uint64_t, 256> single{};
  single[77] = 9;
  const HistogramColumns one = histogram_columns(single, 256);
  ASSERT_EQ(one.filled.size(), 1u);
  EXPECT_EQ(one.filled[0].index, 77u);
  EXPECT_EQ(one.filled[0].value, one.scale);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
