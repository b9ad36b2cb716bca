// Which tool ids get a drawn glyph, and the glyphs' strokes on known
// rectangles: corners, centres and widths worked out by hand.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/panels/tools/tool_glyphs.h"

namespace tavelu::desktop {
namespace {

using Shape = GlyphStroke::Shape;

// Ids are matched as they stand, with no trimming, case folding or prefix match: "Move", "move "
// and "selection_rect" each miss by a little and give no kind. Real tools without a glyph, such as
// "fill", give none either, and so does an empty id.
TEST(ToolGlyphs, OnlyTheExactSelectionAndMoveIdsHaveAKind) {
  const struct {
    const char* id;
    std::optional<ToolboxMode> kind;
  } cases[] = {
      {"selection_rectangle", ToolboxMode::rectangle_marquee},
      {"selection_ellipse", ToolboxMode::ellipse_marquee},
      {"selection_lasso", ToolboxMode::lasso},
      {"selection_polygon", ToolboxMode::polygon_lasso},
      {"selection_wand", ToolboxMode::magic_wand},
      {"move", ToolboxMode::move},
      {"Move", std::nullopt},
      {"move ", std::nullopt},
      {"selection_rect", std::nullopt},
      {"fill", std::nullopt},
      {"gradient", std::nullopt},
      {"brush", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tool_glyph_kind(c.id), c.kind) << '"' << c.id << '"';
  // The numbers behind three modes are pinned as well. A mode inserted ahead of them would leave
  // the table above passing, since it compares by name, but would shift 3, 7 or 8 and fail here.
  EXPECT_EQ(static_cast<int>(*tool_glyph_kind("selection_rectangle")), 3);
  EXPECT_EQ(static_cast<int>(*tool_glyph_kind("selection_wand")), 7);
  EXPECT_EQ(static_cast<int>(*tool_glyph_kind("move")), 8);
}

const GlyphRect square{{10, 20}, {30, 40}};  // 20 × 20, centre (20, 30)
constexpr std::uint32_t white = 0xFFFFFFFFu;

TEST(ToolGlyphs, TheRectangleAndEllipseFillTheirSquare) {
  const auto rect = tool_glyph_strokes(square, ToolboxMode::rectangle_marquee, white);
  ASSERT_EQ(rect.size(), 1u);
  EXPECT_EQ(rect[0].shape, Shape::rectangle);
  EXPECT_EQ(rect[0].points, (std::vector<GlyphPoint>{{10, 20}, {30, 40}}));
  EXPECT_FLOAT_EQ(rect[0].width, 1.5f);

  // A box that isn't square shows which side rules: the centre is (30 / 2, 20 / 2) = (15, 10) and
  // the radius is half the shorter side, 20 / 2 = 10 and not 15, so the circle stays inside.
  const auto ellipse = tool_glyph_strokes(GlyphRect{{0, 0}, {30, 20}}, ToolboxMode::ellipse_marquee, white);
  ASSERT_EQ(ellipse.size(), 1u);
  EXPECT_EQ(ellipse[0].shape, Shape::circle);
  EXPECT_EQ(ellipse[0].points, (std::vector<GlyphPoint>{{15, 10}}));
  EXPECT_FLOAT_EQ(ellipse[0].radius, 10);
}

TEST(ToolGlyphs, TheWandIsAStaffToAThreePointCross) {
  // The staff runs from the bottom left corner (10, 40) up to p, three quarters across and one
  // quarter down the square. The cross reaches 3 to each side of p: y from 22 to 28, then x from
  // 22 to 28. The strokes are compared by index, so their order counts too.
  const auto wand = tool_glyph_strokes(square, ToolboxMode::magic_wand, white);
  // p = (10 + 15, 20 + 5)
  const std::vector<std::vector<GlyphPoint>> expected{{{10, 40}, {25, 25}}, {{25, 22}, {25, 28}}, {{22, 25}, {28, 25}}};
  ASSERT_EQ(wand.size(), expected.size());
  for (std::size_t i = 0; i < wand.size(); ++i) {
    EXPECT_EQ(wand[i].shape, Shape::segment);
    EXPECT_EQ(wand[i].points, expected[i]) << i;
    EXPECT_FLOAT_EQ(wand[i].width, 1.5f);
  }
}

TEST(ToolGlyphs, TheMoveCrossHasTwoArmsAndEightHeadStrokes) {
  // The order is fixed: the vertical arm, the horizontal arm, then two head strokes for each of
  // the four arm ends. The loop below relies on it to pair stroke i with ends[i - 2].
  const auto move = tool_glyph_strokes(square, ToolboxMode::move, white);
  ASSERT_EQ(move.size(), 10u);
  EXPECT_EQ(move[0].points, (std::vector<GlyphPoint>{{20, 20}, {20, 40}}));
  EXPECT_EQ(move[1].points, (std::vector<GlyphPoint>{{10, 30}, {30, 30}}));
  // Every head stroke ends on an arm's end and starts 3 along, 2.1 aside.
  const std::vector<GlyphPoint> ends{{10, 30}, {10, 30}, {30, 30}, {30, 30}, {20, 20}, {20, 20}, {20, 40}, {20, 40}};
  // Strokes 2 to 5 sit on the horizontal arm, so "along" is measured in x for them; from 6 on the
  // arm is vertical and the axes swap. Stroke 2 ends at (10, 30), so its start differs by 3 in x
  // and 2.1 in y. The distances are absolute, so the side a head stroke lies on is not checked.
  for (std::size_t i = 2; i < move.size(); ++i) {
    const GlyphPoint from = move[i].points[0], to = move[i].points[1];
    EXPECT_EQ(to, ends[i - 2]) << i;
    const float along = i < 6 ? std::abs(from.x - to.x) : std::abs(from.y - to.y);
    const float aside = i < 6 ? std::abs(from.y - to.y) : std::abs(from.x - to.x);
    EXPECT_NEAR(along, 3, 1e-4) << i;
    EXPECT_NEAR(aside, 2.1, 1e-4) << i;
  }
}

TEST(ToolGlyphs, PathsPassTheirUnitPointsAndAClearColourDrawsThemAtWidthZero) {
  // Sides of 100 and 10 let unit points be read off and keep the axes apart: (100, 4) is the unit
  // point (1, 0.4), (40, 10) is (0.4, 1), and the polygon's (80, 8.5) is (0.8, 0.85).
  const GlyphRect box{{0, 0}, {100, 10}};
  const auto lasso = tool_glyph_strokes(box, ToolboxMode::lasso, white);
  ASSERT_EQ(lasso.size(), 1u);
  EXPECT_EQ(lasso[0].shape, Shape::closed_path);
  ASSERT_EQ(lasso[0].points.size(), 9u);
  EXPECT_NEAR(lasso[0].points[3].x, 100, 1e-4);
  EXPECT_NEAR(lasso[0].points[3].y, 4, 1e-4);
  EXPECT_NEAR(lasso[0].points[8].x, 40, 1e-4);
  EXPECT_NEAR(lasso[0].points[8].y, 10, 1e-4);
  EXPECT_FLOAT_EQ(lasso[0].width, 1.5f);

  const auto polygon = tool_glyph_strokes(box, ToolboxMode::polygon_lasso, 0);
  ASSERT_EQ(polygon.size(), 1u);
  ASSERT_EQ(polygon[0].points.size(), 6u);
  EXPECT_NEAR(polygon[0].points[2].x, 80, 1e-4);
  EXPECT_NEAR(polygon[0].points[2].y, 8.5, 1e-4);
  EXPECT_FLOAT_EQ(polygon[0].width, 0);
  // Other kinds keep their width with a clear colour.
  EXPECT_FLOAT_EQ(tool_glyph_strokes(box, ToolboxMode::magic_wand, 0)[0].width, 1.5f);
}

TEST(ToolGlyphs, AKindOutsideTheGlyphsDrawsThePolygonAndAnEmptyRectangleStillDraws) {
  const GlyphRect box{{0, 0}, {50, 50}};
  // Two real modes without a glyph and a number cast into the enum all take the same fallback. It
  // is compared with the polygon's own points, so a redrawn polygon needs no change here.
  for (const ToolboxMode kind : {ToolboxMode::paint, ToolboxMode::fill, static_cast<ToolboxMode>(200)}) {
    const auto strokes = tool_glyph_strokes(box, kind, white);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].points, tool_glyph_strokes(box, ToolboxMode::polygon_lasso, white)[0].points);
  }
  // Both corners coincide, so width and height are 0. Only the presence of strokes is asked for,
  // not where they lie.
  const GlyphRect point{{5, 5}, {5, 5}};
  for (const ToolboxMode kind : {ToolboxMode::rectangle_marquee, ToolboxMode::ellipse_marquee, ToolboxMode::lasso,
                                 ToolboxMode::polygon_lasso, ToolboxMode::magic_wand, ToolboxMode::move})
    EXPECT_FALSE(tool_glyph_strokes(point, kind, white).empty()) << static_cast<int>(kind);
}

}  // namespace
}  // namespace tavelu::desktop
