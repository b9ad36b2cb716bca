// The preview display image: the checker composite against a NumPy
// reference (preview_display_reference.py), the updates it hands the
// texture (unchanged, partial to the changed box, full), and its limits.

#include "desktop/windows/canvas_dialogs/preview_display_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sha256.h"
#include "reference_script.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

// The same synthetic preview the reference script builds.
std::vector<std::uint32_t> synthetic_preview(std::uint64_t width, std::uint64_t height) {
  // Pixels run row by row, so pixel (x, y) lands at y * width + x, packed as A<<24 | R<<16 | G<<8
  // | B. The formulas must stay equal to the script's, or the samples and digests below stop
  // matching.
  std::vector<std::uint32_t> pixels;
  for (std::uint64_t y = 0; y < height; ++y)
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::uint64_t b = (x * 7 + y * 3) & 255;
      const std::uint64_t g = (x ^ y) & 255;
      const std::uint64_t r = (x * 5 + 11) & 255;
      std::uint64_t a = (x * 9 + y * 13) & 255;
      // The column rule comes before the row rule, so the row rule wins where both apply: (3, 4)
      // ends with alpha 0, while (3, 5) stays at 255. Transparent pixels keep their non-zero
      // colour channels, so a composite that let the colour through at alpha 0 would show up.
      if (x % 3 == 0) a = 255;
      if (y % 4 == 0) a = 0;
      pixels.push_back(static_cast<std::uint32_t>((a << 24) | (r << 16) | (g << 8) | b));
    }
  return pixels;
}

// The rectangle holds left, top, right and bottom, with the last two exclusive. An update gives x,
// y, width and height instead, so the two forms must not be mixed.
PreviewRect whole(std::uint64_t width, std::uint64_t height) { return PreviewRect{0, 0, width, height}; }

TEST(PreviewDisplayReference, ComposesOverTheCheckerboardAsNumPyDoes) {
  const auto cases = tavelu::testing::reference_json_lines(
      "tests/desktop/windows/canvas_dialogs/preview_display_reference.py");
  // Without this count, an empty list from the script would skip the loop and pass.
  ASSERT_EQ(cases.size(), 3u);
  for (const auto& expected : cases) {
    const std::uint64_t width = expected["width"];
    const std::uint64_t height = expected["height"];
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // A new slot per case means there is no earlier image to compare with, so the update has to be
    // a full one.
    SharedPreviewImage slot;
    auto update = update_preview_display_image(slot, synthetic_preview(width, height), width, height,
                                               whole(width, height));
    ASSERT_TRUE(update.ok()) << update.error();
    ASSERT_EQ(update->kind, PreviewUpdateKind::full);
    ASSERT_TRUE(slot);
    EXPECT_EQ(update->image, slot);
    // A sample is x, y and the expected display pixel. The samples point to where a composite goes
    // wrong; the digest below covers the whole image but says only that something differs.
    for (const auto& sample : expected["samples"])
      EXPECT_EQ(slot->pixels[sample[1].get<std::size_t>() * width + sample[0].get<std::size_t>()],
                sample[2].get<std::uint32_t>())
          << sample;
    const std::string_view bytes(reinterpret_cast<const char*>(slot->pixels.data()), slot->pixels.size() * 4);
    EXPECT_EQ(sha256_hex(bytes), expected["sha256"].get<std::string>());
  }
}

TEST(PreviewDisplayImage, UploadsOnlyTheBoxThatChanged) {
  constexpr std::uint64_t side = 100;
  std::vector<std::uint32_t> preview = synthetic_preview(side, side);
  SharedPreviewImage slot;
  ASSERT_TRUE(update_preview_display_image(slot, preview, side, side, whole(side, side)).ok());
  // A raw pointer, so that watching the image does not make a second holder. A SharedPreviewImage
  // copy here would turn the partial update below into a full one.
  const PreviewDisplayImage* image = slot.get();

  // The same pixels again, whole or in part: nothing to upload.
  auto same = update_preview_display_image(slot, preview, side, side, whole(side, side));
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_EQ(same->kind, PreviewUpdateKind::unchanged);
  std::vector<std::uint32_t> part;
  for (std::uint64_t y = 20; y < 30; ++y)
    for (std::uint64_t x = 40; x < 60; ++x) part.push_back(preview[y * side + x]);
  // The part carries its own pixels, 20 x 10 = 200 of them, row by row, while width and height
  // still describe the whole canvas.
  auto same_part = update_preview_display_image(slot, part, side, side, PreviewRect{40, 20, 60, 30});
  ASSERT_TRUE(same_part.ok());
  EXPECT_EQ(same_part->kind, PreviewUpdateKind::unchanged);

  // One opaque pixel changed at (57, 61): a 1x1 partial there, in place.
  preview[61 * side + 57] = 0xFF102030u;
  // The whole canvas is passed again, so the 1x1 box has to come from comparing the pixels, not
  // from the rectangle given. The old pixel there was 0xFF280446, opaque as well, so the
  // difference is in the colour alone.
  auto one = update_preview_display_image(slot, preview, side, side, whole(side, side));
  ASSERT_TRUE(one.ok()) << one.error();
  ASSERT_EQ(one->kind, PreviewUpdateKind::partial);
  const PreviewImageUpdate& partial = *one;
  EXPECT_EQ((std::vector<std::uint64_t>{partial.x, partial.y, partial.width, partial.height}),
            (std::vector<std::uint64_t>{57, 61, 1, 1}));
  // Red 0x10, green 0x20, blue 0x30 as bytes R, G, B, 255.
  ASSERT_EQ(partial.pixels, std::vector<std::uint32_t>{0xFF302010u});
  // The same address as before: the partial update patched the existing image and did not replace
  // it.
  EXPECT_EQ(slot.get(), image);
  EXPECT_EQ(slot->pixels[61 * side + 57], 0xFF302010u);

  test::FakeTextureRegistry textures;
  ASSERT_TRUE(create_preview_texture(textures, "liquify-preview", *slot).ok());
  ASSERT_TRUE(upload_preview_texture_region(textures, "liquify-preview", partial).ok());
  // Upload 0 is the creation of the texture and upload 1 the patched region.
  ASSERT_EQ(textures.uploads().size(), 2u);
  EXPECT_EQ(textures.uploads()[1].rect, (ui::PixelRect{57, 61, 1, 1}));
  const std::vector<std::uint8_t>* stored = textures.pixels("liquify-preview");
  ASSERT_NE(stored, nullptr);
  // Four bytes to a pixel: (61 * 100 + 57) * 4 = 24628.
  const std::size_t at = (61 * side + 57) * 4;
  EXPECT_EQ((std::vector<int>{(*stored)[at], (*stored)[at + 1], (*stored)[at + 2], (*stored)[at + 3]}),
            (std::vector<int>{0x10, 0x20, 0x30, 255}));

  // A whole rectangle that changed everywhere is sent whole, as is any
  // change while someone else holds the image.
  std::vector<std::uint32_t> other(side * side, 0xFF000000u);
  auto everywhere = update_preview_display_image(slot, other, side, side, whole(side, side));
  ASSERT_TRUE(everywhere.ok());
  EXPECT_EQ(everywhere->kind, PreviewUpdateKind::full);
  SharedPreviewImage held = slot;
  other[0] = 0xFFFFFFFFu;
  // A single pixel differs, yet the update is full, because `held` still refers to the old image.
  // The slot gets a new image and the holder's one is left to it.
  auto shared = update_preview_display_image(slot, other, side, side, whole(side, side));
  ASSERT_TRUE(shared.ok());
  EXPECT_EQ(shared->kind, PreviewUpdateKind::full);
  EXPECT_NE(slot, held);
  // A part of a shared image cannot be patched.
  held = slot;
  // One pixel for a 1x1 rectangle inside the canvas, so size and count are valid and sharing is
  // the one reason left to refuse. A whole rectangle could replace the image, but a part does not
  // bring the pixels around it.
  auto part_shared =
      update_preview_display_image(slot, std::vector<std::uint32_t>{0xFF123456u}, side, side, PreviewRect{5, 5, 6, 6});
  ASSERT_FALSE(part_shared.ok());
  EXPECT_EQ(part_shared.error(), "A partial preview needs a current, exclusive display image");
}

TEST(PreviewDisplayImage, RefusesWhatBreaksItsLimits) {
  const std::string storage = "Preview CPU display image exceeds its 64 MiB limit or has invalid storage";
  struct Case {
    const char* name;
    std::uint64_t width;
    std::uint64_t height;
    PreviewRect rect;
    std::size_t count;
    std::string error;
  };
  // Each row breaks one rule and keeps the others. 4096 x 4097 pixels take 67,125,248 bytes, 16
  // KiB over the limit; the rectangle from 8 to 11 has its three pixels but ends past column 10; a
  // 2 x 2 rectangle needs four pixels, not three. A width of UINT64_MAX times 2 does not fit in 64
  // bits and has its own message.
  const Case cases[] = {
      {"4096 x 4097", 4096, 4097, PreviewRect{0, 0, 1, 1}, 1, storage},
      {"empty rectangle", 10, 10, PreviewRect{3, 3, 3, 5}, 0, storage},
      {"outside the canvas", 10, 10, PreviewRect{8, 0, 11, 1}, 3, storage},
      {"count mismatch", 10, 10, PreviewRect{0, 0, 2, 2}, 3, storage},
      {"overflowing cost", UINT64_MAX, 2, PreviewRect{0, 0, 1, 1}, 1, "Preview display cost overflows"},
      {"part without an image", 10, 10, PreviewRect{0, 0, 2, 2}, 4,
       "A partial preview needs a current, exclusive display image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedPreviewImage slot;
    auto update = update_preview_display_image(slot, std::vector<std::uint32_t>(c.count, 0xFF000000u), c.width,
                                               c.height, c.rect);
    ASSERT_FALSE(update.ok());
    EXPECT_EQ(update.error(), c.error);
    // A refusal must not leave a half-made image in the slot.
    EXPECT_FALSE(slot);
  }
  // 4096 x 4096 is within the limit: a part of it needs the image first,
  // which the refusal above shows without allocating the canvas.
  SharedPreviewImage slot;
  // 4096 * 4096 * 4 is exactly 64 MiB. Getting the message about the missing image, not the
  // storage one, shows that the size check let it through.
  auto at_limit = update_preview_display_image(slot, std::vector<std::uint32_t>{0}, 4096, 4096,
                                               PreviewRect{0, 0, 1, 1});
  ASSERT_FALSE(at_limit.ok());
  EXPECT_EQ(at_limit.error(), "A partial preview needs a current, exclusive display image");
}

}  // namespace
}  // namespace tavelu::desktop
