// The pending area of a Liquify draft: merging reports slot by slot, and
// the flush's cut into disjoint rectangles that cover the union once.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/liquify/liquify_regions.h"

namespace tavelu::engine {
namespace {

std::vector<uint32_t> fields(const EditRegion& r) { return {r.x, r.y, r.width, r.height}; }

// Which pixels of a small grid the rectangles cover, and how often.
std::vector<int> coverage(const std::vector<EditRegion>& rects, uint32_t side) {
  std::vector<int> cells(static_cast<size_t>(side) * side, 0);
  for (const EditRegion& r : rects)
    for (uint32_t y = r.y; y < r.y + r.height; ++y)
      for (uint32_t x = r.x; x < r.x + r.width; ++x) ++cells[static_cast<size_t>(y) * side + x];
  return cells;
}

TEST(LiquifyDirtySet, ReportsJoinTheirSlots) {
  LiquifyDirtySet set;
  EXPECT_TRUE(set.empty());
  const EditRegion first[] = {{10, 10, 5, 5}, {40, 0, 2, 2}};
  merge_liquify_dirty_set(set, first);
  const EditRegion second[] = {{0, 12, 4, 20}};
  merge_liquify_dirty_set(set, second);
  ASSERT_TRUE(set.slots[0] && set.slots[1]);
  EXPECT_EQ(fields(*set.slots[0]), fields({0, 10, 15, 22}));
  EXPECT_EQ(fields(*set.slots[1]), fields({40, 0, 2, 2}));
  EXPECT_FALSE(set.slots[2] || set.slots[3]);

  LiquifyDirtySet other;
  other.slots[3] = EditRegion{1, 1, 1, 1};
  merge_liquify_dirty_sets(set, other);
  ASSERT_TRUE(set.slots[3]);
  EXPECT_EQ(fields(*set.slots[3]), fields({1, 1, 1, 1}));
}

TEST(LiquifyDirtySet, SplitCases) {
  struct Case {
    const char* name;
    std::vector<EditRegion> slots;
    std::vector<EditRegion> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one", {{3, 4, 5, 6}}, {{3, 4, 5, 6}}},
      // The same top and height, touching side by side: one rectangle.
      {"touching side by side", {{0, 2, 4, 3}, {4, 2, 6, 3}}, {{0, 2, 10, 3}}},
      // Overlapping: three bands, the middle one merged.
      {"overlapping",
       {{0, 0, 4, 4}, {2, 2, 4, 4}},
       {{0, 0, 4, 2}, {0, 2, 6, 2}, {2, 4, 4, 2}}},
      // A rectangle inside another adds nothing; the bands it cuts are
      // joined again into the outer rectangle.
      {"nested", {{0, 0, 10, 10}, {2, 2, 2, 2}}, {{0, 0, 10, 10}}},
      {"empty slots are skipped", {{5, 5, 0, 3}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiquifyDirtySet set;
    for (size_t i = 0; i < c.slots.size(); ++i) set.slots[i] = c.slots[i];
    const std::vector<EditRegion> split = split_liquify_dirty_set(set);
    ASSERT_EQ(split.size(), c.expected.size());
    for (size_t i = 0; i < split.size(); ++i) EXPECT_EQ(fields(split[i]), fields(c.expected[i])) << i;
  }
}

// Random sets of up to four slots: the pieces never overlap, cover every
// pixel of the union and nothing else, and number at most 28.
TEST(LiquifyDirtySet, SplitCoversTheUnionOnce) {
  constexpr uint32_t side = 48;
  std::mt19937 rng(33);
  const auto below = [&](uint32_t bound) { return static_cast<uint32_t>(rng() % bound); };
  std::uniform_int_distribution<uint32_t> position(0, side - 1);
  for (int round = 0; round < 4000; ++round) {
    LiquifyDirtySet set;
    std::vector<EditRegion> slots;
    const uint32_t count = below(5);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t x = position(rng), y = position(rng);
      // Zero widths now and then: such slots cover nothing.
      const EditRegion rect{x, y, below(side - x + 1), below(side - y + 1)};
      set.slots[i] = rect;
      slots.push_back(rect);
    }
    const std::vector<EditRegion> split = split_liquify_dirty_set(set);
    ASSERT_LE(split.size(), kLiquifyMaxFlushRects);
    const std::vector<int> once = coverage(split, side);
    const std::vector<int> wanted = coverage(slots, side);
    uint64_t area = 0;
    for (const EditRegion& r : split) {
      EXPECT_GT(r.width, 0u);
      EXPECT_GT(r.height, 0u);
      area += uint64_t{r.width} * r.height;
    }
    uint64_t union_area = 0;
    for (size_t i = 0; i < once.size(); ++i) {
      ASSERT_LE(once[i], 1) << "round " << round << " covers a pixel twice";
      ASSERT_EQ(once[i], wanted[i] > 0 ? 1 : 0) << "round " << round;
      if (wanted[i] > 0) ++union_area;
    }
    EXPECT_EQ(area, union_area);
  }
}

}  // namespace
}  // namespace tavelu::engine
