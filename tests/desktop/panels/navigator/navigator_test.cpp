// The Navigator's picture: its region's height, the document fitted in
// it, the pan a click asks for, and the visible area's frame.

#include <gtest/gtest.h>

#include "desktop/panels/navigator/navigator_panel.h"

namespace tavelu::desktop {
namespace {

TEST(Navigator, TheRegionFollowsTheDocumentsShapeUpTo150AndKeepsAtLeast40) {
  const struct {
    float width, height, doc_w, doc_h, expected;
  } cases[] = {
      {300, 1000, 2000, 1000, 150},  // 300 × 1000 / 2000 = 150
      {300, 1000, 1000, 1000, 150},  // capped
      {300, 1000, 3000, 1000, 100},
      {300, 100, 2000, 1000, 40},    // 100 − 70 < 40
      {300, 150, 2000, 1000, 80},    // the room left
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(navigator_region_height(c.width, c.height, 70, c.doc_w, c.doc_h), c.expected)
        << c.width << "×" << c.height;
}

TEST(Navigator, ThePictureFitsInsideTwoPointsAndIsCentred) {
  const NavigatorPicture picture = navigator_picture(ViewRect{{10, 20}, {310, 170}}, 2000, 1000);
  EXPECT_NEAR(picture.scale, 0.146, 1e-6);
  EXPECT_NEAR(picture.rect.max.x - picture.rect.min.x, 292, 1e-3);
  EXPECT_NEAR(picture.rect.max.y - picture.rect.min.y, 146, 1e-3);
  EXPECT_NEAR(picture.rect.min.x, 14, 1e-3);
  EXPECT_NEAR(picture.rect.min.y, 22, 1e-3);
}

TEST(Navigator, AClickCentresTheCanvasOnThePointUnderIt) {
  const NavigatorPicture picture{ViewRect{{0, 0}, {200, 100}}, 0.1f};  // a 2000 × 1000 document
  const struct {
    ViewPoint pointer;
    MirrorFlags mirror;
    float zoom;
    float pan_x, pan_y;
  } cases[] = {
      {{100, 50}, {}, 2, 0, 0},
      {{0, 0}, {}, 1, 1000, 500},
      {{10, 50}, {}, 0.5f, 450, 0},
      // Mirrored, a click near the left edge is a point near the right edge.
      {{10, 50}, {true, false}, 1, -900, 0},
      {{100, 90}, {false, true}, 1, 0, 400},
  };
  for (const auto& c : cases) {
    const NavigatorPan pan = navigator_pan(picture, c.pointer, 2000, 1000, c.zoom, c.mirror);
    EXPECT_NEAR(pan.x, c.pan_x, 1e-3) << c.pointer.x << "," << c.pointer.y;
    EXPECT_NEAR(pan.y, c.pan_y, 1e-3) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(Navigator, TheFrameShowsTheVisibleAreaClippedToThePicture) {
  const NavigatorPicture picture{ViewRect{{10, 10}, {210, 110}}, 0.1f};
  // The canvas shows document pixels 500..1500 × 250..750 at zoom 2.
  const auto inner = navigator_frame(picture, ViewRect{{0, 0}, {2000, 1000}}, ViewPoint{-1000, -500}, 2, 2000, 1000, {});
  ASSERT_TRUE(inner);
  EXPECT_NEAR(inner->min.x, 60, 1e-3);
  EXPECT_NEAR(inner->min.y, 35, 1e-3);
  EXPECT_NEAR(inner->max.x, 160, 1e-3);
  EXPECT_NEAR(inner->max.y, 85, 1e-3);
  // A view larger than the document is the whole picture.
  const auto whole = navigator_frame(picture, ViewRect{{0, 0}, {3000, 2000}}, ViewPoint{500, 500}, 1, 2000, 1000, {});
  ASSERT_TRUE(whole);
  EXPECT_FLOAT_EQ(whole->min.x, 10);
  EXPECT_FLOAT_EQ(whole->max.x, 210);
  EXPECT_FLOAT_EQ(whole->max.y, 110);
  // Mirrored on x, the left of the view is the right of the document.
  const auto mirrored =
      navigator_frame(picture, ViewRect{{0, 0}, {500, 1000}}, ViewPoint{0, 0}, 1, 2000, 1000, {true, false});
  ASSERT_TRUE(mirrored);
  EXPECT_NEAR(mirrored->min.x, 160, 1e-3);
  EXPECT_NEAR(mirrored->max.x, 210, 1e-3);
  EXPECT_FALSE(navigator_frame(picture, ViewRect{{5, 5}, {5, 50}}, ViewPoint{0, 0}, 1, 2000, 1000, {}));
}

}  // namespace
}  // namespace tavelu::desktop
