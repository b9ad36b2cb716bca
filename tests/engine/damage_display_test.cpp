/*
 * Checks two ways of recording damage to a canvas: a short list of rectangles and a bitmap of
 * tiles. The list tests seed a list directly, make a single call that adds or coalesces, and
 * compare the rectangles left, order included. The tile tests mark pixel rectangles in a fresh
 * bitmap and collect the tile indices; collecting also empties the bitmap, so the checks for
 * cleared state have to follow it. Every case builds its own list or bitmap, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/damage/damage_tile_bitmap.h"
#include "engine/damage/display_damage.h"

namespace tavelu::engine {
namespace {

// Writes the slots directly instead of calling add_display_damage_rect, so the stored rectangles
// are not merged on the way in. Nothing checks the capacity: a case must not store more rectangles
// than the array holds.
DisplayDamage list_of(const std::vector<DamageRect>& rects) {
  DisplayDamage list;
  for (const DamageRect& rect : rects) {
    list.rects[list.count] = rect;
    ++list.count;
  }
  return list;
}

std::vector<DamageRect> rects_of(const DisplayDamage& list) {
  return std::vector<DamageRect>(list.begin(), list.end());
}

struct AddCase {
  // Becomes the test name's suffix, so GoogleTest needs it unique within the suite and made only
  // of letters, digits and underscores.
  const char* name;
  std::vector<DamageRect> stored;
  DamageRect added;
  std::vector<DamageRect> expected;
};

class AddDisplayDamage : public testing::TestWithParam<AddCase> {};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of AddCase;
// without it a failure prints the struct's raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

TEST_P(AddDisplayDamage, FollowsTheMergeRule) {
  DisplayDamage list = list_of(GetParam().stored);
  add_display_damage_rect(list, GetParam().added);
  EXPECT_EQ(rects_of(list), GetParam().expected);
}

// Eight 10x10 squares along a row, 100 pixels apart.
std::vector<DamageRect> eight_squares() {
  std::vector<DamageRect> rects;
  for (uint64_t i = 0; i < 8; ++i) rects.push_back({i * 100, 0, i * 100 + 10, 10});
  return rects;
}

// The index must be below 8, as operator[] does not check it.
std::vector<DamageRect> eight_squares_with(size_t index, DamageRect rect) {
  std::vector<DamageRect> rects = eight_squares();
  rects[index] = rect;
  return rects;
}

// A rectangle is appended when its area plus 256 is below the smallest growth in area it would
// cause. The far one has 100 + 256 = 356 against 1010 * 1010 - 4096 = 1016004, so it is appended.
// In the equal-growth case 356 is also below the growth of 600 - 100 = 500, but the list is full,
// so it merges.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDisplayDamage,
    testing::Values(
        AddCase{"into_empty_list_appends", {}, {5, 6, 7, 8}, {{5, 6, 7, 8}}},
        AddCase{"covered_rectangle_changes_nothing",
                {{0, 0, 10, 10}, {50, 50, 100, 100}},
                {60, 60, 70, 70},
                {{0, 0, 10, 10}, {50, 50, 100, 100}}},
        AddCase{"neighbour_within_allowance_merges",
                {{0, 0, 64, 64}},
                {64, 0, 128, 64},
                {{0, 0, 128, 64}}},
        AddCase{"far_small_rectangle_appends",
                {{0, 0, 64, 64}},
                {1000, 1000, 1010, 1010},
                {{0, 0, 64, 64}, {1000, 1000, 1010, 1010}}},
        // The nearest square grows by 100, and 100 + 256 is not below that: merge.
        AddCase{"small_growth_merges_into_least_grown",
                {{0, 0, 10, 10}, {500, 0, 510, 10}},
                {510, 0, 520, 10},
                {{0, 0, 10, 10}, {500, 0, 520, 10}}},
        AddCase{"full_list_merges_into_least_grown",
                eight_squares(),
                {300, 20, 310, 30},
                eight_squares_with(3, {300, 0, 310, 30})},
        // Square 4 (x 400) and square 5 (x 500) grow equally by a rectangle
        // halfway between them; the later-added one takes it.
        AddCase{"equal_growth_goes_to_the_later_rectangle",
                eight_squares(),
                {450, 0, 460, 10},
                eight_squares_with(5, {450, 0, 510, 10})}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct CoalesceCase {
  const char* name;
  std::vector<DamageRect> stored;
  std::vector<DamageRect> expected;
};

class CoalesceDisplayDamage : public testing::TestWithParam<CoalesceCase> {};
void PrintTo(const CoalesceCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CoalesceDisplayDamage, CollapsesOnlyWhenCheap) {
  DisplayDamage list = list_of(GetParam().stored);
  coalesce_display_damage(list);
  EXPECT_EQ(rects_of(list), GetParam().expected);
}

// The touching squares collapse because 200 + 256 = 456 is not below their bounding area of 20 *
// 10 = 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoalesceDisplayDamage,
    testing::Values(
        CoalesceCase{"single_rectangle_stays", {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
        CoalesceCase{"far_corners_are_kept",
                     {{0, 0, 10, 10}, {4086, 4086, 4096, 4096}},
                     {{0, 0, 10, 10}, {4086, 4086, 4096, 4096}}},
        CoalesceCase{"touching_squares_collapse",
                     {{0, 0, 10, 10}, {10, 0, 20, 10}},
                     {{0, 0, 20, 10}}},
        // Sum 200 + 256 = 456 is below the bounding area 20 * 30 = 600: kept.
        CoalesceCase{"allowance_decides",
                     {{0, 0, 10, 10}, {10, 20, 20, 30}},
                     {{0, 0, 10, 10}, {10, 20, 20, 30}}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct TileCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  std::vector<DamageRect> marks;
  // Row times the canvas's tile columns, plus column, with 64-pixel tiles and a partial last
  // column counted. A width of 100 gives 2 columns, so row 1, column 1 is 1 * 2 + 1 = 3.
  std::vector<uint64_t> expected_tiles;
};

class DamageTiles : public testing::TestWithParam<TileCase> {};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

TEST_P(DamageTiles, CollectsMarkedTilesInOrderAndClears) {
  DamageTileBitmap bitmap;
  for (const DamageRect& rect : GetParam().marks) mark_tiles_damaged(bitmap, rect);
  EXPECT_EQ(collect_damaged_tiles(bitmap, GetParam().width), GetParam().expected_tiles);
  EXPECT_FALSE(bitmap.dirty);
  for (uint64_t row = 0; row < DamageTileBitmap::kRows; ++row) EXPECT_EQ(bitmap.tiles[row], 0u);
  // A second collection must find nothing, or the same damage would be reported twice.
  EXPECT_TRUE(collect_damaged_tiles(bitmap, GetParam().width).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageTiles,
    testing::Values(
        TileCase{"corner_straddle_sets_four", 256, 256, {{63, 63, 65, 65}}, {0, 1, 4, 5}},
        TileCase{"narrow_canvas_row_one_column_one", 100, 200, {{64, 64, 70, 70}}, {3}},
        TileCase{"nothing_marked", 100, 100, {}, {}},
        TileCase{"empty_rectangle_marks_nothing", 100, 100, {{10, 10, 10, 20}}, {}},
        TileCase{"marks_union_in_ascending_order",
                 4096,
                 4096,
                 {{4095, 4095, 4096, 4096}, {0, 0, 1, 1}},
                 {0, 64 * 64 - 1}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(DamageTiles, WholeCanvasSetsTheLowColumnsOfEachRow) {
  struct Size {
    uint64_t width, height, rows;
    // Expected bits of each damaged row, with column 0 in the lowest bit: 65 pixels reach into a
    // second tile, giving 0x3.
    uint64_t word;
  };
  for (const Size& size : {Size{1, 1, 1, 0x1}, Size{65, 64, 1, 0x3}, Size{65, 65, 2, 0x3},
                           Size{4096, 4096, 64, ~uint64_t{0}}}) {
    DamageTileBitmap bitmap;
    mark_all_tiles_damaged(bitmap, size.width, size.height);
    EXPECT_TRUE(bitmap.dirty);
    for (uint64_t row = 0; row < DamageTileBitmap::kRows; ++row) {
      EXPECT_EQ(bitmap.tiles[row], row < size.rows ? size.word : 0u)
          << size.width << "x" << size.height << " row " << row;
    }
  }
}

}  // namespace
}  // namespace tavelu::engine
