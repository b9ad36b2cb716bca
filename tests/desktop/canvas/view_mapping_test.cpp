// Placing the document on the canvas: fit, the image rectangle, both
// directions of the mapping with mirroring, and the zoom primitive.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {
namespace {

// Places a document on the canvas and converts points between the two. The tests go from the
// fitted zoom to the image rectangle, then through the mapping in both directions, and last to the
// changes of zoom. A CanvasView holds the zoom, the pan and the fit flag, and the image rectangle
// is derived from it, so whatever changes the zoom has to bring the rectangle along. The expected
// values are small enough to check by hand.
ViewRect rect(float x0, float y0, float x1, float y1) { return ViewRect{{x0, y0}, {x1, y1}}; }

struct FitCase {
  std::string name;
  ViewRect canvas;
  DocumentExtent document;
  float zoom;
};

TEST(ViewMapping, FitStaysWithinItsLimits) {
  // The margin of 24 is taken off both sides, and the smaller of the two ratios wins. The space
  // left counts as at least 32: 50 - 48 = 2 becomes 32, and 32 / 64 = 0.5. For the 40 × 40 canvas
  // 32 / 4096 is about 0.008, which the lower limit raises to 0.02.
  const std::vector<FitCase> cases = {
      {"a 1x1 document in a large canvas stops at 8", rect(0, 0, 2000, 1500), {1, 1}, 8.0f},
      {"a wide strip fits by width", rect(0, 0, 1000, 800), {4096, 16}, (1000.0f - 48.0f) / 4096.0f},
      {"a tall page fits by height", rect(10, 20, 810, 620), {300, 1100}, (600.0f - 48.0f) / 1100.0f},
      {"a canvas narrower than the margins fits against 32", rect(0, 0, 50, 900), {64, 64}, 0.5f},
      {"a huge document in a tiny canvas stops at 0.02", rect(0, 0, 40, 40), {4096, 4096}, 0.02f},
  };
  for (const FitCase& c : cases) {
    // The view starts with another zoom and a pan, so the checks show that fitting replaces the
    // zoom and clears the pan.
    CanvasView view{3.0f, 40.0f, -7.0f, true};
    apply_fit(view, c.canvas, c.document, 24.0f);
    EXPECT_FLOAT_EQ(view.zoom, c.zoom) << c.name;
    EXPECT_EQ(view.pan_x, 0.0f) << c.name;
    EXPECT_EQ(view.pan_y, 0.0f) << c.name;
  }
  // Without the fit flag the view belongs to the user, and the call must leave it alone.
  CanvasView manual{3.0f, 40.0f, -7.0f, false};
  apply_fit(manual, rect(0, 0, 100, 100), {10, 10}, 24.0f);
  EXPECT_EQ(manual, (CanvasView{3.0f, 40.0f, -7.0f, false}));
}

TEST(ViewMapping, TheImageIsCentredPlusThePan) {
  const CanvasView view{2.0f, 10.0f, -4.0f, false};
  // 30 × 20 at zoom 2 is 60 × 40. Centred it starts at (70, 30), and the pan moves that to (80,
  // 26).
  EXPECT_EQ(image_rect_of(view, rect(0, 0, 200, 100), {30, 20}), rect(80, 26, 140, 66));
}

// The same pair of points is used for both directions, so a case also shows that one mapping
// undoes the other.
struct MappingCase {
  std::string name;
  MirrorFlags mirror;
  ViewPoint screen;
  ViewPoint document;
};

TEST(ViewMapping, ScreenAndDocumentWithMirroring) {
  // The image at (100, 50), zoom 4, a 40x30 document.
  const ViewRect image = rect(100, 50, 260, 170);
  const DocumentExtent document{40, 30};
  // Plain, (108 - 100) / 4 = 2 and (62 - 50) / 4 = 3. Mirroring counts from the far side: 40 - 2 =
  // 38 and 30 - 3 = 27.
  const std::vector<MappingCase> cases = {
      {"plain", {false, false}, {108, 62}, {2, 3}},
      {"mirrored across", {true, false}, {108, 62}, {38, 3}},
      {"mirrored down", {false, true}, {108, 62}, {2, 27}},
      {"mirrored both: W - a/z, H - b/z", {true, true}, {108, 62}, {38, 27}},
      {"left edge mirrored is the right side", {true, false}, {100, 50}, {40, 0}},
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(screen_to_document(c.screen, image, 4.0f, document, c.mirror), c.document) << c.name;
    EXPECT_EQ(document_to_screen(c.document, image, 4.0f, document, c.mirror), c.screen) << c.name;
  }
  // Pixel (0, 0) sits at the bottom right with both flags.
  EXPECT_EQ(document_rect_to_screen(rect(0, 0, 1, 1), image, 4.0f, document, {true, true}), rect(256, 166, 260, 170));
  // Mirroring exchanges the texture coordinates of the two corners on that axis only; the
  // rectangle on the screen stays where it is.
  EXPECT_EQ(picture_coordinates({true, false}), (PictureCoordinates{{1, 0}, {0, 1}}));
  EXPECT_EQ(picture_coordinates({false, true}), (PictureCoordinates{{0, 1}, {1, 0}}));
}

TEST(ViewMapping, ZoomAboutAPointKeepsTheDocumentPointThere) {
  const ViewRect canvas = rect(0, 0, 800, 600);
  const DocumentExtent document{300, 200};
  CanvasView view{1.5f, 20.0f, -10.0f, true};
  ViewRect image = image_rect_of(view, canvas, document);
  const ViewPoint pointer{333, 217};
  // Taken before the zoom, because the call below changes both the view and the image rectangle.
  const ViewPoint before = screen_to_document(pointer, image, view.zoom, document, {});
  ASSERT_TRUE(zoom_about_point(view, canvas, image, document, pointer, wheel_zoom_factor(100)));
  // Zooming by hand ends fitting; otherwise the next apply_fit would undo it.
  EXPECT_FALSE(view.fit);
  EXPECT_NEAR(view.zoom, 1.5f * std::exp(0.3f), 1e-5f);
  EXPECT_NEAR(wheel_zoom_factor(100), 1.3498588f, 1e-6f);
  // The rectangle passed in is brought up to date by the call, so later mappings can use it at
  // once.
  EXPECT_EQ(image, image_rect_of(view, canvas, document));
  const ViewPoint after = screen_to_document(pointer, image, view.zoom, document, {});
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
}

struct ZoomCase {
  std::string name;
  float zoom;
  float factor;
  float expected;
};

TEST(ViewMapping, ZoomIsClamped) {
  // The product is limited, not the factor: 30 × 1.25 = 37.5 becomes 32, while 2 × 0.8 = 1.6
  // passes unchanged.
  const std::vector<ZoomCase> cases = {
      {"at 32 further zoom-in stays", 32.0f, 1.35f, 32.0f},
      {"a factor of 0.001 at 1 gives 0.02", 1.0f, 0.001f, 0.02f},
      {"zoom in at 30 clamps to 32", 30.0f, 1.25f, 32.0f},
      {"zoom out by 0.8", 2.0f, zoom_out_step, 1.6f},
  };
  for (const ZoomCase& c : cases) {
    const ViewRect canvas = rect(0, 0, 400, 300);
    CanvasView view{c.zoom, 0, 0, false};
    ViewRect image = image_rect_of(view, canvas, {50, 50});
    zoom_about_point(view, canvas, image, {50, 50}, canvas.centre(), c.factor);
    EXPECT_FLOAT_EQ(view.zoom, c.expected) << c.name;
  }
  // 5,000 % typed into the bar clamps to 32.
  EXPECT_EQ(clamp_zoom(50.0f), 32.0f);
  EXPECT_EQ(clamp_zoom(0.01f), 0.02f);
}

TEST(ViewMapping, AnEmptyCanvasChangesNothing) {
  // NaN is a case of its own: a comparison such as width <= 0 is false for it, so a plain test for
  // an empty side would let it through.
  for (const ViewRect canvas : {nothing_rect(), rect(0, 0, 0, 100), rect(0, 0, NAN, 100)}) {
    CanvasView view{1.0f, 5.0f, 6.0f, true};
    ViewRect image = rect(1, 2, 3, 4);
    EXPECT_FALSE(zoom_about_point(view, canvas, image, {10, 10}, {1, 1}, 2.0f));
    // The fit flag has to survive as well, since no zoom took place.
    EXPECT_EQ(view, (CanvasView{1.0f, 5.0f, 6.0f, true}));
    EXPECT_EQ(image, rect(1, 2, 3, 4));
  }
}

TEST(ViewMapping, TheViewCommands) {
  const ViewRect canvas = rect(0, 0, 400, 300);
  const DocumentExtent document{100, 100};
  CanvasView view{3.0f, 9.0f, 9.0f, false};
  ViewRect image = image_rect_of(view, canvas, document);
  // With a pixel ratio of 2 one document pixel covers one screen pixel at 1 / 2 = 0.5. The pan is
  // cleared and the image is centred again.
  apply_view_command(view, ViewCommand::actual_pixels, canvas, image, document, 2.0f);
  EXPECT_EQ(view, (CanvasView{0.5f, 0.0f, 0.0f, false}));
  apply_view_command(view, ViewCommand::zoom_in, canvas, image, document, 2.0f);
  // One step in multiplies by 1.25: 0.5 × 1.25 = 0.625.
  EXPECT_FLOAT_EQ(view.zoom, 0.625f);
  apply_view_command(view, ViewCommand::fit, canvas, image, document, 2.0f);
  EXPECT_TRUE(view.fit);
  // Floats just above 1 are about 1.19e-7 apart. 1e-7 rounds to one such step, which does not
  // count as an edit, and 2.5e-7 to two, which does.
  EXPECT_TRUE(zoom_edit_changes(1.0f + 2.5e-7f, 1.0f));
  EXPECT_FALSE(zoom_edit_changes(1.0f + 1e-7f, 1.0f));
}

}  // namespace
}  // namespace tavelu::desktop
