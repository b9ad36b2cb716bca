/*
 * Runs the checks made on texture uploads and partial updates through tables of sizes and
 * rectangles, each row holding the exact error text it expects or null for acceptance. The checks
 * take just sizes, a texture description and a span of bytes, so no graphics device is set up.
 */
#include "ui/texture_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelu::ui {
namespace {

TEST(TextureChecks, UploadsAndUpdatesAreRefusedBeforeAnyCopy) {
  const std::vector<std::uint8_t> pixels(64 * 64 * 4);
  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::size_t bytes, stride;
    const char* error;  // null: accepted
  };
  // A pixel takes 4 bytes, and stride 0 stands for tightly packed rows. With a stride, the last
  // row needs no padding: 16 × 4 pixels at stride 256 fit in 3 * 256 + 64 = 832 bytes. A 60-byte
  // stride is under the 64-byte row.
  const Case uploads[] = {
      {"whole", 64, 64, 64 * 64 * 4, 0, nullptr},
      {"strided rows, last row short", 16, 4, 3 * 256 + 64, 256, nullptr},
      {"empty", 0, 4, 0, 0, "A texture needs at least one pixel"},
      {"too wide", 8193, 1, 8193 * 4, 0, "A texture side is at most 8192 pixels"},
      {"short pixels", 64, 64, 64 * 64 * 4 - 1, 0, "Texture pixels are shorter than the rectangle they fill"},
      {"overlapping rows", 16, 4, 1024, 60, "Texture rows overlap: the stride is shorter than a row"},
  };
  for (const Case& c : uploads) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> data(c.bytes);
    const auto checked = check_texture_upload(c.width, c.height, data, c.stride);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.ok());
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.error);
    }
  }

  const TextureInfo texture{7, 100, 50, {}};
  struct RectCase {
    const char* name;
    PixelRect rect;
    const char* error;
  };
  // The far edge may equal the texture's: 90 + 10 = 100 passes, 91 + 10 = 101 fails. In 32 bits
  // 0xFFFFFFF0 + 32 wraps to 16, which would look inside, so the sum must not be trusted as it
  // stands.
  const RectCase rects[] = {
      {"inside", {10, 10, 20, 20}, nullptr},
      {"to the far corner", {90, 40, 10, 10}, nullptr},
      {"past the right edge", {91, 0, 10, 1}, "The texture rectangle lies outside the texture"},
      {"past the bottom", {0, 41, 1, 10}, "The texture rectangle lies outside the texture"},
      {"wrapping x", {0xFFFFFFF0u, 0, 32, 1}, "The texture rectangle lies outside the texture"},
      {"empty", {0, 0, 0, 5}, "An empty texture rectangle updates nothing"},
  };
  for (const RectCase& c : rects) {
    SCOPED_TRACE(c.name);
    const auto checked = check_texture_update(texture, c.rect, pixels, 0);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.ok());
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tavelu::ui
