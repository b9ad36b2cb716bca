/*
 * Checks the pointer images as raw RGBA pixels, without showing them. Each drawn shape must have
 * enough black and non-black pixels and a hot spot within its bounds, and the two diagonal shapes
 * must mirror each other. The arrow has no image of its own, while the hidden pointer has one that
 * is fully transparent.
 */
#include "windowing/detail/cursor_images.h"

#include <gtest/gtest.h>

namespace tavelu::windowing::detail {
namespace {

TEST(CursorImages, TheDrawnShapesHaveInkOutlineAndAHotSpotInside) {
  for (CursorShape shape : {CursorShape::grab, CursorShape::grabbing, CursorShape::zoom_in, CursorShape::move, CursorShape::resize_nwse,
                            CursorShape::resize_nesw}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const CursorImage image = cursor_image(shape);
    ASSERT_GT(image.width, 8);
    ASSERT_GT(image.height, 8);
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
    EXPECT_TRUE(image.hot_x >= 0 && image.hot_x < image.width && image.hot_y >= 0 && image.hot_y < image.height);
    int ink = 0;
    int outline = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      // Transparent pixels are neither ink nor outline. Among the rest, red alone decides: 0 is
      // ink.
      if (image.rgba[i + 3] == 0) continue;
      (image.rgba[i] == 0 ? ink : outline) += 1;
    }
    EXPECT_GT(ink, 10);
    EXPECT_GT(outline, 10);
  }
  // The mirrored diagonal is the other one flipped left to right.
  const CursorImage a = cursor_image(CursorShape::resize_nwse);
  const CursorImage b = cursor_image(CursorShape::resize_nesw);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Column x is compared with column width - 1 - x of the same row. Only alpha, the fourth
      // byte, is compared, so this checks the silhouettes and not the colours.
      EXPECT_EQ(a.rgba[static_cast<std::size_t>((y * a.width + x) * 4 + 3)],
                b.rgba[static_cast<std::size_t>((y * b.width + (b.width - 1 - x)) * 4 + 3)]);
    }
  }
  EXPECT_TRUE(cursor_image(CursorShape::arrow).rgba.empty());
  // The hidden pointer: a shape with no pixel to show.
  const CursorImage hidden = cursor_image(CursorShape::hidden);
  ASSERT_GT(hidden.width, 0);
  ASSERT_EQ(hidden.rgba.size(), static_cast<std::size_t>(hidden.width * hidden.height * 4));
  for (std::size_t i = 0; i < hidden.rgba.size(); i += 4) EXPECT_EQ(hidden.rgba[i + 3], 0) << i / 4;
}

}  // namespace
}  // namespace tavelu::windowing::detail
