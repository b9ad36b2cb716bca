// Tips from pixels, the tip swatch and the sample stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tavelu/painting.h"
#include "test_host.h"

// Calls tip_source, tip_preview and stroke_preview through the table that tavelu_tip_sources_v1
// returns and checks the bytes left in a buffer owned by the caller. A tip is 64 x 64 bytes
// (4096), a tip swatch 96 x 96 and a sample stroke 192 x 48 (both 9216). The calls answer 0 when
// they have drawn and 1 when they refuse. The refusal tests fill the buffer with a marker value
// first, so they also show that a refused call writes nothing.
extern "C" const TipSourcesTableV1* tavelu_tip_sources_v1(void);

namespace {

using tavelu::painting::testing::default_options;
using tavelu::painting::testing::make_settings;

struct Image {
  uint32_t width;
  uint32_t height;
  std::vector<uint32_t> pixels;
  // The view borrows the vector's storage, so the Image must outlive it and pixels must not be
  // resized meanwhile. Length and stride count pixels, not bytes, and the origin stays at 0, 0.
  RasterView view() {
    RasterView v{};
    v.data = pixels.data();
    v.len = pixels.size();
    v.width = width;
    v.height = height;
    v.stride = width;
    return v;
  }
};

Image blank(uint32_t width, uint32_t height) { return Image{width, height, std::vector<uint32_t>(size_t{width} * height, 0)}; }

// The length passed on is the vector's own size, so a test reaches the length check simply by
// handing in a shorter vector.
uint32_t source(Image& image, const MaskView& mask, uint32_t mode, std::vector<uint8_t>& out) {
  const RasterView view = image.view();
  return tavelu_tip_sources_v1()->tip_source(&view, &mask, mode, out.data(), out.size());
}

TEST(TipSource, TransparentLayerGivesAnEmptyTip) {
  Image image = blank(30, 20);
  // The 7s show that the zeros expected below are written by the call and were not there before.
  std::vector<uint8_t> out(4096, 7);
  EXPECT_EQ(source(image, MaskView{}, TAVELU_TIP_SOURCE_ALPHA, out), 0u);
  for (uint8_t v : out) ASSERT_EQ(v, 0);
  // The reserved word of the empty mask view is never written, so never read.
  MaskView unwritten{};
  unwritten.reserved = 0xA5A5A5A5u;
  std::fill(out.begin(), out.end(), 7);
  EXPECT_EQ(source(image, unwritten, TAVELU_TIP_SOURCE_ALPHA, out), 0u);
  for (uint8_t v : out) ASSERT_EQ(v, 0);
}

TEST(TipSource, NarrowBoxIsCentredInItsSquare) {
  // A 10 x 40 opaque box: a 40 x 40 square with 15 empty columns each side,
  // so of the 64 cell columns (40/64 pixel each) 24 to 39 are full.
  Image image = blank(50, 60);
  for (uint32_t y = 10; y < 50; ++y)
    for (uint32_t x = 20; x < 30; ++x) image.pixels[y * 50 + x] = 0xFF000000u;
  std::vector<uint8_t> out(4096);
  ASSERT_EQ(source(image, MaskView{}, TAVELU_TIP_SOURCE_ALPHA, out), 0u);
  // Cell column 24 begins at 24 * 40 / 64 = 15 pixels and column 39 ends at 40 * 40 / 64 = 25,
  // exactly the sides of the box. No cell is partly covered, so each value must be 255 or 0. The
  // box fills the full height, so the row does not matter.
  for (uint32_t row = 0; row < 64; ++row)
    for (uint32_t column = 0; column < 64; ++column)
      ASSERT_EQ(out[row * 64 + column], column >= 24 && column < 40 ? 255 : 0) << column << "," << row;
}

TEST(TipSource, InkAndSelectionModes) {
  Image image = blank(64, 64);
  // The paper is opaque, so alpha could not tell it from the ink; the expected 0 for white cells
  // must come from colour.
  std::fill(image.pixels.begin(), image.pixels.end(), 0xFFFFFFFFu);  // white paper
  // Black ink on a checkerboard that touches all four sides: the box is the
  // whole image and every cell is one pixel.
  auto ink = [](uint32_t i) { return (i % 64 + i / 64) % 2 == 0; };
  for (uint32_t i = 0; i < 64 * 64; ++i)
    if (ink(i)) image.pixels[i] = 0xFF000000u;
  std::vector<uint8_t> out(4096);
  ASSERT_EQ(source(image, MaskView{}, TAVELU_TIP_SOURCE_INK, out), 0u);
  for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(out[i], ink(i) ? 255 : 0) << i;

  std::vector<uint8_t> plane(64 * 64, 0);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 32; ++x) plane[y * 64 + x] = 100;
  // The pixels under the selection are a black and white checkerboard, yet the expected tip is an
  // even 100: in this mode the values come from the mask, not from the image.
  const MaskView mask{plane.data(), plane.size(), 64, 64, 64, 0};
  ASSERT_EQ(source(image, mask, TAVELU_TIP_SOURCE_SELECTION, out), 0u);
  // The box is the left half, 32 x 64: centred in a 64 x 64 square it keeps
  // 16 empty columns on each side.
  for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(out[i], i % 64 >= 16 && i % 64 < 48 ? 100 : 0) << i;
}

TEST(TipSource, RefusesBadInput) {
  Image image = blank(8, 8);
  image.pixels[0] = 0xFF000000u;
  std::vector<uint8_t> plane(64, 255);
  std::vector<uint8_t> out(4096, 9);
  // 4 x 16 holds 64 bytes, as many as the 8 x 8 image has pixels, so the length alone cannot
  // reveal the mismatch; the sides must be compared.
  const MaskView wrong_size{plane.data(), plane.size(), 4, 16, 4, 0};
  EXPECT_EQ(source(image, MaskView{}, TAVELU_TIP_SOURCE_SELECTION, out), 1u);
  EXPECT_EQ(source(image, wrong_size, TAVELU_TIP_SOURCE_ALPHA, out), 1u);
  EXPECT_EQ(source(image, MaskView{}, 3, out), 1u);
  // An empty mask must be empty in its size too: a width with no data behind it is refused.
  MaskView stray{};
  stray.width = 8;
  EXPECT_EQ(source(image, stray, TAVELU_TIP_SOURCE_ALPHA, out), 1u);
  std::vector<uint8_t> short_out(4095);
  EXPECT_EQ(source(image, MaskView{}, TAVELU_TIP_SOURCE_ALPHA, short_out), 1u);
  RasterView offset = image.view();
  offset.x = 1;
  EXPECT_EQ(tavelu_tip_sources_v1()->tip_source(&offset, &stray, 0, out.data(), out.size()), 1u);
  for (uint8_t v : out) ASSERT_EQ(v, 9);
}

TEST(TipPreview, HardRoundTipIsACentredDisc) {
  TipPreviewRequest request{};
  request.roundness = 1.0f;
  request.hardness = 1.0f;
  request.texture_scale = 1;
  request.texture_depth = 1.0f;
  std::vector<uint8_t> out(9216);
  ASSERT_EQ(tavelu_tip_sources_v1()->tip_preview(&request, out.data(), out.size()), 0u);
  for (uint32_t r = 0; r < 96; ++r)
    for (uint32_t c = 0; c < 96; ++c) {
      // Distance is taken from the pixel's centre to the middle of the swatch, for a disc of
      // radius 32. Pixels between 31.5 and 32.5 may be partly covered and are not checked. In row
      // 47, column 78 lies at about 30.5 and must be full, column 79 at about 31.504 is skipped,
      // and column 80 at about 32.504 must be empty.
      const double d = std::hypot(c + 0.5 - 48.0, r + 0.5 - 48.0);
      const uint8_t v = out[r * 96 + c];
      if (d <= 31.5) {
        ASSERT_EQ(v, 255) << c << "," << r;
      } else if (d >= 32.5) {
        ASSERT_EQ(v, 0) << c << "," << r;
      }
    }
}

TEST(TipPreview, RefusesOutOfRangeFields) {
  // Each entry spoils one field of a request that is otherwise valid, so a refusal can be put down
  // to that field. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  struct Bad {
    const char* name;
    void (*change)(TipPreviewRequest&);
  };
  for (const Bad& b : {Bad{"reserved", [](TipPreviewRequest& r) { r.reserved = 1; }},
                       Bad{"shape", [](TipPreviewRequest& r) { r.tip_shape = 2; }},
                       Bad{"roundness", [](TipPreviewRequest& r) { r.roundness = 0.2f; }},
                       Bad{"angle", [](TipPreviewRequest& r) { r.angle = 181.0f; }},
                       Bad{"hardness", [](TipPreviewRequest& r) { r.hardness = 1.5f; }},
                       Bad{"texture", [](TipPreviewRequest& r) { r.texture = 4; }},
                       Bad{"scale", [](TipPreviewRequest& r) { r.texture_scale = 0; }},
                       Bad{"bitmap length", [](TipPreviewRequest& r) { r.tip_bitmap_length = 4096; }}}) {
    SCOPED_TRACE(b.name);
    // The request is built anew for each entry, so one entry's bad field cannot cause the next
    // one's refusal.
    TipPreviewRequest request{};
    request.roundness = 1.0f;
    request.hardness = 1.0f;
    request.texture_scale = 1;
    request.texture_depth = 1.0f;
    b.change(request);
    std::vector<uint8_t> out(9216, 3);
    EXPECT_EQ(tavelu_tip_sources_v1()->tip_preview(&request, out.data(), out.size()), 1u);
    for (uint8_t v : out) ASSERT_EQ(v, 3);
  }
}

TEST(StrokePreview, BrushAndEraser) {
  const ToolOptionsExtended options = default_options(80);
  const StrokeSettings settings = make_settings(6.0f, 1.0f, 0.8f, 0x102030);
  std::vector<uint8_t> brush(9216), eraser(9216);
  ASSERT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &settings, &options.base, brush.data(), brush.size()), 0u);
  ASSERT_EQ(tavelu_tip_sources_v1()->stroke_preview(2, &settings, &options.base, eraser.data(), eraser.size()), 0u);
  // The path runs from (14, 24) through the middle; the corners stay untouched.
  EXPECT_GT(brush[24 * 192 + 14], 200);
  EXPECT_GT(brush[24 * 192 + 96], 200);
  EXPECT_EQ(brush[0], 0);
  // Row 47, column 191 is index 9215, the last byte of the buffer.
  EXPECT_EQ(brush[47 * 192 + 191], 0);
  // On a fully opaque canvas the eraser's answer is its coverage, the same strokes.
  EXPECT_EQ(brush, eraser);
}

TEST(StrokePreview, Refusals) {
  const StrokeSettings good = make_settings(6.0f, 1.0f, 0.8f, 0x102030);
  std::vector<uint8_t> out(9216, 1);
  ToolOptionsExtended symmetry = default_options(96);
  symmetry.base.flags = TAVELU_OPTION_SYMMETRY;
  EXPECT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &good, &symmetry.base, out.data(), out.size()), 1u);
  const ToolOptionsExtended plain = default_options(80);
  EXPECT_EQ(tavelu_tip_sources_v1()->stroke_preview(3, &good, &plain.base, out.data(), out.size()), 1u);
  StrokeSettings big = good;
  big.radius = 12.5f;
  EXPECT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &big, &plain.base, out.data(), out.size()), 1u);
  StrokeSettings color = good;
  // One more than 0xFFFFFF, the largest colour that fits in 24 bits.
  color.color = 0x1000000;
  EXPECT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &color, &plain.base, out.data(), out.size()), 1u);
  EXPECT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &good, &plain.base, out.data(), 9215), 1u);
  for (uint8_t v : out) ASSERT_EQ(v, 1);
}

TEST(StrokePreview, StrokeOpacityModeUsesConstantOrigins) {
  ToolOptionsExtended options = default_options(80);
  options.base.flags = TAVELU_OPTION_STROKE_OPACITY;
  const StrokeSettings settings = make_settings(6.0f, 0.5f, 1.0f, 0);
  std::vector<uint8_t> out(9216);
  ASSERT_EQ(tavelu_tip_sources_v1()->stroke_preview(1, &settings, &options.base, out.data(), out.size()), 0u);
  // Comparing the maximum for equality checks both sides: no byte goes above the opacity and at
  // least one reaches it. Opacity 0.5 gives 0.5 * 255 = 127.5, rounded up to 128.
  uint8_t highest = 0;
  for (uint8_t v : out) highest = std::max(highest, v);
  EXPECT_EQ(highest, 128);  // the stroke never passes its opacity
}

}  // namespace
