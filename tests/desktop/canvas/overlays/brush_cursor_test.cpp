// The brush cursor: the traced outline of a tip bitmap (its contours, the
// coarser grids, the fallbacks and the cache) and where the symmetric
// copies land with which angle and reflection.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "desktop/canvas/overlays/brush_cursor.h"

namespace tavelu::desktop {
namespace {

using Bitmap = std::array<std::uint8_t, 4096>;

// Fills a square in a 64 × 64 bitmap stored row by row, leaving the rest zero. The block must fit
// inside the grid, since an index past column 63 would run into the next row.
Bitmap square_block(int r0, int c0, int side, std::uint8_t value = 255) {
  Bitmap b{};
  for (int r = r0; r < r0 + side; ++r)
    for (int c = c0; c < c0 + side; ++c) b[static_cast<std::size_t>(r * 64 + c)] = value;
  return b;
}

// Outline points use a range of -1 to 1 across the bitmap. The block covers cells 16 to 47, so its
// edges lie at (16 - 32) / 32 = -0.5 and (48 - 32) / 32 = 0.5.
TEST(TipBitmapOutline, ABlockTracesToOneClockwiseRectangle) {
  const auto traced = trace_tip_bitmap_outline(square_block(16, 16, 32), true, 1.0f, 0.0f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->grid, 64u);
  ASSERT_EQ(traced->contours.size(), 1u);
  // Corners only, clockwise on screen from the top left.
  EXPECT_EQ(traced->contours[0], (std::vector<TipPoint>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));
}

// The hole covers cells 24 to 39, well inside the block, which gives an outer and an inner
// contour. Roundness squeezes y before the angle turns the point; the other order would squeeze
// along a different axis of the tip.
TEST(TipBitmapOutline, AHoleIsItsOwnContourAndRoundnessAndAngleShapeThePoints) {
  Bitmap ring = square_block(16, 16, 32);
  for (int r = 24; r < 40; ++r)
    for (int c = 24; c < 40; ++c) ring[static_cast<std::size_t>(r * 64 + c)] = 0;
  const auto traced = trace_tip_bitmap_outline(ring, true, 1.0f, 0.0f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->contours.size(), 2u);
  const auto shaped = trace_tip_bitmap_outline(square_block(16, 16, 32), true, 0.5f, 90.0f);
  ASSERT_TRUE(shaped);
  // (0.5, −0.5) → y × 0.5 = −0.25, turned by 90°: (0.25, 0.5).
  EXPECT_NEAR(shaped->contours[0][1].x, 0.25f, 1e-5f);
  EXPECT_NEAR(shaped->contours[0][1].y, 0.5f, 1e-5f);
}

TEST(TipBitmapOutline, ThresholdIsAQuarterOfTheLargestButAtLeastOne) {
  // Largest 3: every nonzero byte counts.
  Bitmap faint = square_block(20, 20, 8, 1);
  faint[static_cast<std::size_t>(24 * 64 + 24)] = 3;
  const auto traced = trace_tip_bitmap_outline(faint, true, 1.0f, 0.0f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->contours.size(), 1u);
  // Largest 200: bytes under 50 are left out.
  Bitmap two = square_block(10, 10, 8, 49);
  for (int r = 40; r < 48; ++r)
    for (int c = 40; c < 48; ++c) two[static_cast<std::size_t>(r * 64 + c)] = 200;
  const auto strong = trace_tip_bitmap_outline(two, true, 1.0f, 0.0f);
  ASSERT_TRUE(strong);
  EXPECT_EQ(strong->contours.size(), 1u);
  // The first corner at (40 - 32) / 32 = 0.25 shows that the contour left over is the block of
  // 200, not the one of 49.
  EXPECT_EQ(strong->contours[0][0], (TipPoint{0.25f, 0.25f}));
}

// The dots start at the even cell 20, so row and column 20 + 2k map to 10 + k on the halved grid
// and fill a solid 5 × 5 block. One contour there is within the limit, and the search stops at
// grid 32.
TEST(TipBitmapOutline, MoreThanTwentyIslandsAreTracedOnACoarserGrid) {
  // 25 single-pixel islands two apart: each 2 × 2 block of the 32 grid
  // holds one, so they merge into one block there.
  Bitmap dots{};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) dots[static_cast<std::size_t>((20 + 2 * r) * 64 + 20 + 2 * c)] = 255;
  const auto traced = trace_tip_bitmap_outline(dots, true, 1.0f, 0.0f);
  ASSERT_TRUE(traced);
  EXPECT_EQ(traced->grid, 32u);
  EXPECT_EQ(traced->contours.size(), 1u);
}

TEST(TipBitmapOutline, NothingToTraceGivesNone) {
  EXPECT_FALSE(trace_tip_bitmap_outline(Bitmap{}, true, 1.0f, 0.0f));
  // Coverage only in the corners, outside the round tip's circle.
  Bitmap corners = square_block(0, 0, 4);
  // Even the block's innermost corner lies 0.875 out on both axes, about 1.24 from the centre and
  // so beyond the unit circle. The flag alone decides whether this coverage counts.
  EXPECT_TRUE(trace_tip_bitmap_outline(corners, true, 1.0f, 0.0f));
  EXPECT_FALSE(trace_tip_bitmap_outline(corners, false, 1.0f, 0.0f));
}

// The cache compares the bitmap, the shape flag, the roundness and the angle, and its counter
// rises only when a new trace runs.
TEST(TipBitmapOutline, TheCacheTracesOnlyWhenTheTipChanges) {
  TipOutlineCache cache;
  const Bitmap tip = square_block(16, 16, 32);
  cached_tip_bitmap_outline(cache, tip, true, 1.0f, 0.0f);
  cached_tip_bitmap_outline(cache, tip, true, 1.0f, 0.0f);
  EXPECT_EQ(cache.traces, 1u);
  // Each of these three calls changes a single part of the key, so each costs one trace: 1 + 3 =
  // 4.
  cached_tip_bitmap_outline(cache, tip, true, 0.5f, 0.0f);
  cached_tip_bitmap_outline(cache, tip, true, 0.5f, 10.0f);
  cached_tip_bitmap_outline(cache, tip, false, 0.5f, 10.0f);
  EXPECT_EQ(cache.traces, 4u);
  Bitmap changed = tip;
  // A value of 1 is far below a quarter of 255 and cannot alter the outline, yet it forces a
  // trace, because the cache compares bytes and not results.
  changed[0] = 1;
  cached_tip_bitmap_outline(cache, changed, false, 0.5f, 10.0f);
  EXPECT_EQ(cache.traces, 5u);
  // Nothing traced is kept too.
  cached_tip_bitmap_outline(cache, Bitmap{}, false, 0.5f, 10.0f);
  cached_tip_bitmap_outline(cache, Bitmap{}, false, 0.5f, 10.0f);
  EXPECT_EQ(cache.traces, 6u);
  // The empty result is stored like any other; otherwise a blank tip would be traced again on
  // every call.
  EXPECT_FALSE(cache.outline);
}

// An unmirrored 200 × 100 document at zoom 2 with its top left at (100, 50), so a screen point
// maps to ((x - 100) / 2, (y - 50) / 2).
CursorView plain_view() { return CursorView{{100, 50}, 2.0f, {}, {200, 100}}; }

TEST(BrushCursorCentres, WithoutSymmetryOneCentreAtThePointer) {
  engine::PresetParameters brush;
  const CursorCentres c = brush_cursor_centres(brush, plain_view(), {150, 70});
  ASSERT_EQ(c.count, 1u);
  EXPECT_EQ(c.centres[0], (CursorCentre{150, 70, 0, 0}));
}

TEST(BrushCursorCentres, SymmetryMirrorsAcrossTheAxesWithTheReflectedAngle) {
  engine::PresetParameters brush;
  brush.symmetry = engine::Symmetry::vertical;
  brush.tip_roundness = 0.5f;
  brush.tip_angle = 30.0f;
  // Document (25, 10); the axis at x = 100.
  const CursorCentres c = brush_cursor_centres(brush, plain_view(), {150, 70});
  ASSERT_EQ(c.count, 2u);
  // Mirrored across x = 100, document 25 becomes 200 - 25 = 175, which is 450 on screen. The
  // copy's angle changes sign and its last field marks it as reflected.
  EXPECT_EQ(c.centres[1], (CursorCentre{100 + 175 * 2, 70, -30, 1}));
}

TEST(BrushCursorCentres, CopiesOnOneSpotCollapseUnlessTheirAnglesDiffer) {
  engine::PresetParameters brush;
  brush.symmetry = engine::Symmetry::both;
  // The pointer on both axes: document (100, 50).
  const ViewPoint on_axes{300, 150};
  // With the default tip the copies look alike, so drawing more than one on the same spot would
  // add nothing.
  EXPECT_EQ(brush_cursor_centres(brush, plain_view(), on_axes).count, 1u);
  brush.tip_roundness = 0.5f;
  brush.tip_angle = 30.0f;
  const CursorCentres asymmetric = brush_cursor_centres(brush, plain_view(), on_axes);
  // The flattened tip keeps two distinct looks, at 30° and at -30°. Mirroring across both axes is
  // a half turn, which leaves this tip unchanged, so that copy merges with the original.
  ASSERT_EQ(asymmetric.count, 2u);
  EXPECT_EQ(asymmetric.centres[1].angle, -30.0f);
}

// A tip is symmetric when a mirror image looks the same. A full circle is at any angle, a
// flattened one only when its axes lie along the mirrors, and a square also on its diagonal at
// 45°, but no longer once roundness 0.9 makes it a rectangle.
TEST(BrushCursorCentres, ReflectionSymmetricTips) {
  EXPECT_TRUE(tip_reflection_symmetric(engine::TipShape::round, 1.0f, 33.0f));
  EXPECT_TRUE(tip_reflection_symmetric(engine::TipShape::round, 0.5f, -180.0f));
  EXPECT_TRUE(tip_reflection_symmetric(engine::TipShape::square, 1.0f, 45.0f));
  EXPECT_FALSE(tip_reflection_symmetric(engine::TipShape::square, 0.9f, 45.0f));
  EXPECT_FALSE(tip_reflection_symmetric(engine::TipShape::round, 0.5f, 30.0f));
}

// The centre stays under the pointer, since it is already a screen position. Only the tip's look
// is mirrored, so the angle becomes -30 and the reflected mark is set.
TEST(BrushCursorCentres, OneViewMirrorNegatesTheAngleAndReflectsTheOutline) {
  engine::PresetParameters brush;
  brush.tip_roundness = 0.5f;
  brush.tip_angle = 30.0f;
  CursorView view = plain_view();
  view.mirror.x = true;
  const CursorCentres c = brush_cursor_centres(brush, view, {150, 70});
  ASSERT_EQ(c.count, 1u);
  EXPECT_EQ(c.centres[0], (CursorCentre{150, 70, -30, 1}));
}

TEST(BrushCursorCentres, TheCursorRadiusFollowsThePressureOnlyForThePen) {
  engine::PresetParameters brush;
  brush.radius = 10.0f;
  brush.pressure_size = true;
  brush.minimum_radius = 0.0f;
  // The last argument tells whether a pen is in use: without one the pressure of 0.25 is ignored
  // and the full radius is shown.
  EXPECT_EQ(cursor_brush_radius(brush, 0.25f, false), 10.0f);
  EXPECT_LT(cursor_brush_radius(brush, 0.25f, true), 10.0f);
  // A very small brush still gets a cursor radius of at least 0.5.
  brush.radius = 0.1f;
  EXPECT_EQ(cursor_brush_radius(brush, 1.0f, false), 0.5f);
}

}  // namespace
}  // namespace tavelu::desktop
