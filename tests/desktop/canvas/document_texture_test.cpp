// The document texture: display words over the checker, and what each
// refresh uploads and counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/canvas/document_texture.h"
#include "engine/document/document.h"
#include "engine/render/display_render.h"
#include "support/fake_clock.h"
#include "support/fake_textures.h"

namespace tavelu::desktop {
namespace {

// One composite word at one pixel and the RGBA bytes it must show. The position is part of the
// case because the checker's shade follows from x and y in cells of 12 pixels.
struct TexelCase {
  std::string name;
  std::uint32_t word;
  std::uint64_t x;
  std::uint64_t y;
  Texel expected;
};

// The words hold straight alpha in the top byte, then red, green and blue, and the blend rounds to
// the nearest value. Mixed alpha 77 at (12, 30) lies in cell (1, 2), which is dark: red is (10 *
// 77 + 243 * 178) / 255 = 172.6, so 173.
TEST(DocumentTexture, DisplayWordsOverTheChecker) {
  const std::vector<TexelCase> cases = {
      {"clear at the origin is light", 0x00000000, 0, 0, {253, 253, 253, 255}},
      {"clear at the cell's last pixel is light", 0x00000000, 11, 11, {253, 253, 253, 255}},
      {"clear in the second column is dark", 0x00000000, 12, 0, {243, 245, 247, 255}},
      {"clear in the second row is dark", 0x00000000, 0, 12, {243, 245, 247, 255}},
      {"clear diagonally is light again", 0x00000000, 12, 12, {253, 253, 253, 255}},
      {"clear with colour bits shows the checker", 0x00FF2040, 12, 0, {243, 245, 247, 255}},
      {"opaque shows itself on light", 0xFF102030, 0, 0, {16, 32, 48, 255}},
      {"opaque shows itself on dark", 0xFF102030, 12, 0, {16, 32, 48, 255}},
      {"red half on light", 0x80FF0000, 3, 3, {254, 126, 126, 255}},
      {"red half on dark", 0x80FF0000, 15, 3, {249, 122, 123, 255}},
      {"black alpha 1 on light", 0x01000000, 0, 0, {252, 252, 252, 255}},
      {"black alpha 254 on light", 0xFE000000, 0, 0, {1, 1, 1, 255}},
      {"mixed alpha 77 on dark", 0x4D0AC85A, 12, 30, {173, 231, 200, 255}},
  };
  for (const TexelCase& c : cases) {
    EXPECT_EQ(display_texel(c.word, c.x, c.y), c.expected) << c.name;
    // The converted rectangle agrees, opaque short path included.
    std::vector<std::uint32_t> composite(40 * 40, 0);
    // The buffer is 40 by 40 so that the farthest positions, x 15 and y 30, fit at their real
    // place. The other words stay clear.
    composite[c.y * 40 + c.x] = c.word;
    std::vector<std::uint8_t> out;
    // The rectangle is half open, so x + 1 and y + 1 make it one pixel, four bytes. The checker
    // has to follow document coordinates: counted from the rectangle's own corner, each of these
    // pixels would be light and the dark cases would fail.
    convert_display_rect(composite, 40, {c.x, c.y, c.x + 1, c.y + 1}, false, out);
    ASSERT_EQ(out.size(), 4u) << c.name;
    EXPECT_EQ((Texel{out[0], out[1], out[2], out[3]}), c.expected) << c.name;
  }
}

TEST(DocumentTexture, ErrorFillCoversEveryTexel) {
  std::vector<std::uint32_t> composite(4 * 2, 0xFF000000);
  std::vector<std::uint8_t> out;
  // The flag replaces the words by the fill. Columns 1 to 3 of both rows give 6 texels, packed
  // without a gap for the column left out.
  convert_display_rect(composite, 4, {1, 0, 4, 2}, true, out);
  ASSERT_EQ(out.size(), 3u * 2u * 4u);
  for (std::size_t i = 0; i < out.size(); i += 4) EXPECT_EQ((Texel{out[i], out[i + 1], out[i + 2], out[i + 3]}), error_fill);
}

// What lasts from one refresh to the next. The slot keeps the texture and the counters add up, so
// repeated calls on one object act like successive frames, while a new object starts without a
// texture.
struct Refreshing {
  test::FakeTextureRegistry textures;
  test::FakeClock clock;
  DocumentTextureSlot slot;
  application::DisplayCounters counters;

  void refresh(engine::Document& document) { upload_document_texture(slot, document, counters, textures, clock); }
};

TEST(DocumentTexture, CreationConvertsTheWholeCanvasOverTheChecker) {
  Refreshing r;
  // Neither side is a multiple of 12, so cells are cut off at the right and bottom edges, and
  // unequal sides expose a swapped width and height.
  engine::Document document = engine::create_blank_document(30, 14);
  r.refresh(document);
  ASSERT_TRUE(r.slot.texture);
  EXPECT_EQ(r.slot.texture->width, 30u);
  EXPECT_EQ(r.slot.texture->height, 14u);
  ASSERT_EQ(r.textures.uploads().size(), 1u);
  EXPECT_EQ(r.textures.uploads()[0].name, "document");
  const std::vector<std::uint8_t>& pixels = *r.textures.pixels("document");
  for (std::uint64_t y = 0; y < 14; ++y) {
    for (std::uint64_t x = 0; x < 30; ++x) {
      const std::uint8_t* t = &pixels[(y * 30 + x) * 4];
      // Equal parity of column and row is light. Pixel (29, 13) is in cell (2, 1), and 2 ^ 1 = 3
      // is odd, so it is dark.
      const bool light = ((x / 12) ^ (y / 12)) % 2 == 0;
      const Texel expected = light ? Texel{253, 253, 253, 255} : Texel{243, 245, 247, 255};
      ASSERT_EQ((Texel{t[0], t[1], t[2], t[3]}), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(r.counters.full, 1u);
  EXPECT_EQ(r.counters.regions, 1u);
  EXPECT_EQ(r.counters.pixels, 420u);
}

TEST(DocumentTexture, AResizeUploadsOneFullRectangle) {
  Refreshing r;
  engine::Document before = engine::create_blank_document(800, 600);
  r.refresh(before);
  // The counters already hold the first upload, so the sums below are checked as differences from
  // this copy.
  const application::DisplayCounters start = r.counters;
  engine::Document after = engine::create_blank_document(1024, 600);
  r.refresh(after);
  ASSERT_TRUE(r.slot.texture);
  EXPECT_EQ(r.slot.texture->width, 1024u);
  ASSERT_EQ(r.textures.uploads().size(), 2u);
  EXPECT_EQ(r.textures.uploads()[1].kind, test::FakeTextureRegistry::UploadKind::full);
  EXPECT_EQ(r.textures.uploads()[1].rect, (ui::PixelRect{0, 0, 1024, 600}));
  EXPECT_EQ(r.counters.full, start.full + 1);
  EXPECT_EQ(r.counters.regions, start.regions + 1);
  EXPECT_EQ(r.counters.convert_submit.count, start.convert_submit.count + 1);
  EXPECT_EQ(r.counters.pixels, start.pixels + 614400);
  // This one is a maximum and not a sum: 1024 * 600 = 614400 takes the place of the first upload's
  // 480000.
  EXPECT_EQ(r.counters.largest_batch_pixels, 614400u);
}

TEST(DocumentTexture, SeveralRefreshesAfterOneChangeUploadOnce) {
  Refreshing r;
  engine::Document document = engine::create_blank_document(64, 64);
  r.refresh(document);
  // The damage is given by its corners, the second one exclusive, and the upload by origin and
  // size: 20 - 5 = 15 wide and 10 - 6 = 4 high, the 60 pixels added below. The refresh before it
  // gets the full upload of the creation out of the way.
  engine::mark_region_damaged(document, {5, 6, 20, 10});
  r.refresh(document);
  const application::DisplayCounters after_first = r.counters;
  r.refresh(document);
  r.refresh(document);
  ASSERT_EQ(r.textures.uploads().size(), 2u);
  EXPECT_EQ(r.textures.uploads()[1].kind, test::FakeTextureRegistry::UploadKind::rectangle);
  EXPECT_EQ(r.textures.uploads()[1].rect, (ui::PixelRect{5, 6, 15, 4}));
  EXPECT_EQ(after_first.refresh.count, 2u);
  EXPECT_EQ(after_first.regions, 2u);
  EXPECT_EQ(after_first.full, 1u);
  EXPECT_EQ(after_first.pixels, 64u * 64u + 60u);
  // A refresh that finds nothing to do is not counted at all, not even as one that took no time.
  EXPECT_EQ(r.counters.refresh.count, after_first.refresh.count);
  EXPECT_EQ(r.counters.compose.count, after_first.compose.count);
  EXPECT_EQ(r.counters.convert_submit.count, after_first.convert_submit.count);
  EXPECT_EQ(r.counters.pixels, after_first.pixels);
}

TEST(DocumentTexture, ARenderErrorShowsTheFillOnCreationAndUploadsNothingLater) {
  Refreshing r;
  engine::Document document = engine::create_blank_document(16, 16);
  // Rendering now and emptying the upload list leaves no damage behind, so the error set by hand
  // stands and the missing texture is all the refresh has to act on.
  engine::render_display_damage(document);
  document.display.upload.clear();
  document.display.render_error = "Compositor library is not loaded";
  // Created under the error: the flat fill, one render error counted.
  r.refresh(document);
  ASSERT_TRUE(r.slot.texture);
  const std::vector<std::uint8_t>& pixels = *r.textures.pixels("document");
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    ASSERT_EQ((Texel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), error_fill);
  EXPECT_EQ(r.counters.render_errors, 1u);
  EXPECT_EQ(r.counters.full, 1u);
  // Present texture, error standing, nothing pending: nothing happens.
  const application::DisplayCounters standing = r.counters;
  r.refresh(document);
  EXPECT_EQ(r.counters.refresh.count, standing.refresh.count);
  EXPECT_EQ(r.counters.render_errors, standing.render_errors);
  EXPECT_EQ(r.textures.uploads().size(), 1u);
}

TEST(DocumentTexture, ATimeOfEightMillisecondsCountsAsSlow) {
  // A clock that moves 5 ms on every reading: compose 5 ms, convert 5 ms.
  class SteppingClock final : public ui::Clock {
   public:
    ui::Instant now() const override {
      // The step comes before the return, so neighbouring readings are 5 ms apart. One more
      // reading inside a timed step would lengthen it by 5 ms, so the expected times depend on how
      // often the clock is read.
      now_ += std::chrono::milliseconds(5);
      return now_;
    }

   private:
    mutable ui::Instant now_{};
  } clock;
  test::FakeTextureRegistry textures;
  DocumentTextureSlot slot;
  application::DisplayCounters counters;
  engine::Document document = engine::create_blank_document(8, 8);
  upload_document_texture(slot, document, counters, textures, clock);
  EXPECT_EQ(counters.compose.total_us, 5000u);
  // Each step alone stays under the 8 ms limit. Together they take 10 ms, so the refresh is slow
  // although neither of its steps is.
  EXPECT_EQ(counters.compose.over_8ms, 0u);
  EXPECT_EQ(counters.convert_submit.total_us, 5000u);
  EXPECT_EQ(counters.refresh.total_us, 10000u);
  EXPECT_EQ(counters.refresh.max_us, 10000u);
  EXPECT_EQ(counters.refresh.over_8ms, 1u);
}

}  // namespace
}  // namespace tavelu::desktop
