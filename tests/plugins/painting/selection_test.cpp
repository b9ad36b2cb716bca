// Boundary cases of the selection kernels: refusals that leave the output
// untouched, and small exact results.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "entries.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

using testing::mask_of;
using testing::raster_of;

// Fill for output buffers before a call: a refused call must leave this value in place, and an
// accepted one must overwrite it.
constexpr uint8_t kUntouched = 0xA5;

// Widening w first makes the product a size_t, so it is not computed in 32 bits.
std::vector<uint8_t> plane(uint32_t w, uint32_t h, uint8_t value = 0) {
  return std::vector<uint8_t>(size_t{w} * h, value);
}

uint32_t shape_call(const SelectionShape& shape, const MaskView& current, std::vector<uint8_t>& out, uint32_t w,
                    uint32_t h) {
  return selection_shape(&shape, &current, out.data(), out.size(), w, h);
}

// Each case breaks one rule and must return 1 with the output still at its fill value. The
// initialisers list kind, mode, x, y, w, h, the points and their count.
TEST(SelectionShape, Refusals) {
  const float two[] = {0, 0, 4, 4};
  // 65537 is one past the largest coordinate the case names give, and it sits in the last point,
  // so a check of the first points alone would miss it.
  const float bad[] = {0, 0, 4, 4, 65537, 1};
  const float nan_point[] = {0, 0, 4, 4, NAN, 1};
  // Twelve bytes seen as 3x4, to be offered as the current selection of a 4x4 output.
  const std::vector<uint8_t> other = plane(3, 4);
  struct Case {
    const char* name;
    SelectionShape shape;
    MaskView current;
    uint32_t w, h;
  };
  const Case cases[] = {
      {"two points", {2, 0, 0, 0, 0, 0, two, 2}, {}, 4, 4},
      {"point beyond 65536", {2, 0, 0, 0, 0, 0, bad, 3}, {}, 4, 4},
      {"NaN point", {2, 0, 0, 0, 0, 0, nan_point, 3}, {}, 4, 4},
      {"null points", {2, 0, 0, 0, 0, 0, nullptr, 3}, {}, 4, 4},
      {"x 65537", {0, 0, 65537, 0, 1, 1, nullptr, 0}, {}, 4, 4},
      {"NaN width of select all", {3, 0, 0, 0, NAN, 1, nullptr, 0}, {}, 4, 4},
      {"zero width rectangle", {0, 0, 0, 0, 0, 1, nullptr, 0}, {}, 4, 4},
      {"negative height ellipse", {1, 0, 0, 0, 2, -1, nullptr, 0}, {}, 4, 4},
      {"kind 5", {5, 0, 0, 0, 1, 1, nullptr, 0}, {}, 4, 4},
      {"mode 4", {3, 4, 0, 0, 1, 1, nullptr, 0}, {}, 4, 4},
      {"width 0", {3, 0, 0, 0, 1, 1, nullptr, 0}, {}, 0, 4},
      {"width 4097", {3, 0, 0, 0, 1, 1, nullptr, 0}, {}, 4097, 1},
      {"current of another size", {3, 0, 0, 0, 1, 1, nullptr, 0}, mask_of(other, 3, 4), 4, 4},
      {"current with a null pointer", {3, 0, 0, 0, 1, 1, nullptr, 0}, MaskView{nullptr, 16, 4, 4, 4, 0}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out = plane(4, 4, kUntouched);
    // The length follows the claimed size, not the buffer: the 4097 case passes 4097 for a 16-byte
    // out, so the refusal has to come before any write.
    EXPECT_EQ(selection_shape(&c.shape, &c.current, out.data(), uint64_t{c.w} * c.h, c.w, c.h), 1u);
    EXPECT_EQ(out, plane(4, 4, kUntouched));
  }
  std::vector<uint8_t> out = plane(4, 4, kUntouched);
  const SelectionShape all{3, 0, 0, 0, 1, 1, nullptr, 0};
  const MaskView none{};
  // A 4x4 selection needs 16 bytes, so a length of 15 is refused even though the buffer behind it
  // is large enough.
  EXPECT_EQ(selection_shape(&all, &none, out.data(), 15, 4, 4), 1u);
  EXPECT_EQ(selection_shape(&all, &none, out.data() + 1, 15, 4, 4), 1u) << "out overlapping nothing but short";
  // The view covers the same bytes as out. The length is right this time, which leaves the overlap
  // as the sole reason to refuse.
  const MaskView self = mask_of(out, 4, 4);
  EXPECT_EQ(selection_shape(&all, &self, out.data(), 16, 4, 4), 1u) << "out over the current selection";
}

TEST(SelectionShape, SmallExactResults) {
  const MaskView none{};
  std::vector<uint8_t> out = plane(3, 1);
  // A pixel belongs to the rectangle when its centre does. The span is closed on the left and open
  // on the right: centre 0.5 is in, while 1.5 equals the right end and is out.
  EXPECT_EQ(shape_call({0, 0, 0.5f, 0, 1, 1, nullptr, 0}, none, out, 3, 1), 0u);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 0})) << "centre 0.5 lies in [0.5, 1.5)";

  // Starting from 255 shows that the zeros were written by the call and were not there before.
  std::vector<uint8_t> full = plane(2, 2, 255);
  EXPECT_EQ(shape_call({0, 2, 0, 0, 2, 2, nullptr, 0}, none, full, 2, 2), 0u);
  EXPECT_EQ(full, plane(2, 2, 0)) << "subtract from no selection";
  // Kind 4 inverts and ignores the rectangle fields, which is why a zero size is accepted here
  // although kind 0 refuses it.
  std::vector<uint8_t> inverted = plane(2, 2);
  EXPECT_EQ(shape_call({4, 0, 0, 0, 0, 0, nullptr, 0}, none, inverted, 2, 2), 0u);
  EXPECT_EQ(inverted, plane(2, 2, 255)) << "invert of no selection";

  // Partial values 100 and 200 lie under the rectangle, and 0 and 255 lie outside it, so the four
  // modes give four different rows.
  const std::vector<uint8_t> current{0, 100, 200, 255};
  const MaskView cur = mask_of(current, 4, 1);
  struct ModeCase {
    uint32_t mode;
    std::vector<uint8_t> expected;  // rectangle over columns 1 and 2 against current
  };
  // Mode 0 replaces, giving 0, 255, 255, 0. Mode 1 adds and keeps the 255 outside the rectangle.
  // Mode 2 subtracts, clearing columns 1 and 2. Mode 3 intersects, so 100 and 200 survive and the
  // outer 255 falls to 0.
  for (const ModeCase& m : {ModeCase{0, {0, 255, 255, 0}}, ModeCase{1, {0, 255, 255, 255}},
                            ModeCase{2, {0, 0, 0, 255}}, ModeCase{3, {0, 100, 200, 0}}}) {
    std::vector<uint8_t> o = plane(4, 1);
    EXPECT_EQ(shape_call({0, m.mode, 1, 0, 2, 1, nullptr, 0}, cur, o, 4, 1), 0u);
    EXPECT_EQ(o, m.expected) << "mode " << m.mode;
  }
  // Each value v becomes 255 - v, so a partial selection stays partial: 100 turns into 155 and 200
  // into 55.
  std::vector<uint8_t> inv = plane(4, 1);
  EXPECT_EQ(shape_call({4, 0, 0, 0, 0, 0, nullptr, 0}, cur, inv, 4, 1), 0u);
  EXPECT_EQ(inv, (std::vector<uint8_t>{255, 155, 55, 0}));
}

// The mix writes into out, which holds the edited pixels on entry: the mask says how much of the
// edit stays and the base fills in the rest.
TEST(MixMasked, BlendsAndRefusals) {
  const std::vector<uint8_t> mask{0, 255, 128, 128};
  const MaskView m = mask_of(mask, 4, 1);
  std::vector<uint32_t> base{0xFF102030u, 0xFF102030u, 0xFF102030u, 0x00000000u};
  std::vector<uint32_t> out{0x80405060u, 0x80405060u, 0x00FFFFFFu, 0x00FFFFFFu};
  RasterView b = raster_of(base, 4, 1), o = raster_of(out, 4, 1);
  // Mask 0 brings back the base pixel and 255 keeps the edit as it is. At 128 both sides are
  // weighed, and where both are transparent the result is zero in the colour bits too, so the
  // edit's white does not survive.
  ASSERT_EQ(mix_masked(&m, &b, &o), 0u);
  // (127 * 255 + 127) / 255 = 127 keeps the base colour under a transparent edit.
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFF102030u, 0x80405060u, 0x7F102030u, 0x00000000u}));

  std::vector<uint32_t> region{1, 2};
  std::vector<uint32_t> base2{3, 4};
  struct Case {
    const char* name;
    RasterView base, out;
  };
  // View fields run data, len, width, height, stride, x, y. Against the 4x1 mask, x 3 plus width 2
  // ends at 5. With x 0xFFFFFFFF the 32-bit sum wraps to 1, which a plain comparison with 4 would
  // accept, so that case needs its own check.
  const Case cases[] = {
      {"beyond the mask", {base2.data(), 2, 2, 1, 2, 3, 0, 0}, {region.data(), 2, 2, 1, 2, 3, 0, 0}},
      {"x + width overflows", {base2.data(), 2, 2, 1, 2, 0xFFFFFFFFu, 0, 0}, {region.data(), 2, 2, 1, 2, 0xFFFFFFFFu, 0, 0}},
      {"places differ", {base2.data(), 2, 2, 1, 2, 0, 0, 0}, {region.data(), 2, 2, 1, 2, 1, 0, 0}},
      {"short len", {base2.data(), 1, 2, 1, 2, 0, 0, 0}, {region.data(), 2, 2, 1, 2, 0, 0, 0}},
      {"stride below width", {base2.data(), 2, 2, 1, 1, 0, 0, 0}, {region.data(), 2, 2, 1, 1, 0, 0, 0}},
      {"base is out", {region.data(), 2, 2, 1, 2, 0, 0, 0}, {region.data(), 2, 2, 1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kernel takes pointers to views that are not const, so each case is copied before the
    // call.
    RasterView cb = c.base, co = c.out;
    EXPECT_EQ(mix_masked(&m, &cb, &co), 1u);
    EXPECT_EQ(region, (std::vector<uint32_t>{1, 2}));
  }
}

TEST(TransferPixels, ExtractAndPlace) {
  std::vector<uint32_t> source{0xFF000001u, 0xFF000002u, 0xFF000003u, 0x80000004u, 0xFF000005u, 0xFF000006u};
  const RasterView src = raster_of(source, 3, 2);
  const MaskView none{};
  std::vector<uint32_t> dst(2, 7);
  RasterView d = raster_of(dst, 2, 1);
  // Options are mode, x and y. Mode 0 copies a block the size of the destination out of the
  // source: at (1, 1) in a source 3 wide, the first pixel is index 1 * 3 + 1 = 4.
  const TransferOptions extract{0, 1, 1};
  ASSERT_EQ(transfer_pixels(&extract, &src, &none, &d), 0u);
  EXPECT_EQ(dst, (std::vector<uint32_t>{0xFF000005u, 0xFF000006u}));

  // Row 1 of the selection is 128, 0, 255, which gives one scaled, one cleared and one unchanged
  // pixel.
  const std::vector<uint8_t> sel{0, 0, 0, 128, 0, 255};
  const MaskView s = mask_of(sel, 3, 2);
  const TransferOptions extract_row{0, 0, 1};
  std::vector<uint32_t> row(3, 7);
  RasterView r = raster_of(row, 3, 1);
  // The selection scales alpha and leaves the colour bits, so 0x80000004 becomes 0x40000004. A
  // pixel with coverage 0 is written as 0 altogether, not left at the old 7.
  ASSERT_EQ(transfer_pixels(&extract_row, &src, &s, &r), 0u);
  // alpha 0x80 * 128: (16384 + 127) / 255 = 64
  EXPECT_EQ(row, (std::vector<uint32_t>{0x40000004u, 0, 0xFF000006u}));

  // Extraction has to lie wholly inside the source: x 2 plus width 2 passes column 3, x -1 starts
  // before it, and y 2 is below the last row. The fourth entry has an unknown mode.
  for (const TransferOptions& bad : {TransferOptions{0, 2, 0}, TransferOptions{0, -1, 0}, TransferOptions{0, 0, 2},
                                     TransferOptions{2, 0, 0}}) {
    std::vector<uint32_t> keep(2, 7);
    RasterView k = raster_of(keep, 2, 1);
    EXPECT_EQ(transfer_pixels(&bad, &src, &none, &k), 1u) << bad.mode << " " << bad.x << " " << bad.y;
    EXPECT_EQ(keep, std::vector<uint32_t>(2, 7));
  }

  std::vector<uint32_t> canvas(4 * 3, 9);
  RasterView c = raster_of(canvas, 4, 3);
  // Placing differs from extracting in that a position partly off the canvas is clipped, not
  // refused, so y may be -1.
  const TransferOptions place{1, 2, -1};
  ASSERT_EQ(transfer_pixels(&place, &src, &none, &c), 0u);
  // Source row 1 lands on row 0 at columns 2 and 3; its third pixel and row 0 fall outside.
  EXPECT_EQ(canvas, (std::vector<uint32_t>{9, 9, 0x80000004u, 0xFF000005u, 9, 9, 9, 9, 9, 9, 9, 9}));
  std::vector<uint32_t> untouched(4 * 3, 9);
  RasterView u = raster_of(untouched, 4, 3);
  // Column 4 is the first one past the canvas, -5 plus width 3 ends at -2, and -9 plus height 2
  // ends above row 0. Placing nothing still counts as success.
  for (const TransferOptions& far : {TransferOptions{1, 4, 0}, TransferOptions{1, -5, 1}, TransferOptions{1, 0, -9}}) {
    EXPECT_EQ(transfer_pixels(&far, &src, &none, &u), 0u);
    EXPECT_EQ(untouched, std::vector<uint32_t>(12, 9)) << "wholly outside changes nothing: " << far.x << " " << far.y;
  }
  EXPECT_EQ(transfer_pixels(&place, &src, &s, &u), 1u) << "place with a selection";
  // Source and destination share memory here, which is refused because pixels would be read after
  // being overwritten.
  RasterView onto_source = raster_of(source, 3, 2);
  EXPECT_EQ(transfer_pixels(&place, &src, &none, &onto_source), 1u) << "overlapping pixels";
}

TEST(SelectAlpha, RefusalsAndModes) {
  std::vector<uint32_t> a{0x10000000u, 0xFF000000u}, b{0x20000000u, 0x01000000u}, small{0};
  std::vector<RasterView> sources{raster_of(a, 2, 1), raster_of(b, 2, 1)};
  const MaskView none{};
  std::vector<uint8_t> out(2, kUntouched);
  // The sources combine by the larger alpha for each pixel: max(0x10, 0x20) = 0x20 and max(0xFF,
  // 0x01) = 0xFF. With no current selection, replacing and adding give the same result.
  for (uint32_t mode : {0u, 1u}) {
    ASSERT_EQ(select_alpha(sources.data(), 2, mode, &none, out.data(), 2), 0u);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x20, 0xFF}));
  }
  // Subtracting from nothing and intersecting with nothing both leave nothing, whatever the
  // sources hold.
  for (uint32_t mode : {2u, 3u}) {
    ASSERT_EQ(select_alpha(sources.data(), 2, mode, &none, out.data(), 2), 0u);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0}));
  }
  // The same valid view seventeen times, so the number of sources is all that can be at fault.
  std::vector<RasterView> seventeen(17, raster_of(a, 2, 1));
  std::vector<RasterView> mixed{raster_of(a, 2, 1), raster_of(small, 1, 1)};
  std::vector<uint8_t> keep(2, kUntouched);
  EXPECT_EQ(select_alpha(seventeen.data(), 17, 0, &none, keep.data(), 2), 1u);
  EXPECT_EQ(select_alpha(mixed.data(), 2, 0, &none, keep.data(), 2), 1u);
  EXPECT_EQ(select_alpha(sources.data(), 0, 0, &none, keep.data(), 2), 1u);
  EXPECT_EQ(select_alpha(sources.data(), 2, 4, &none, keep.data(), 2), 1u);
  // The length must equal the pixel count: 3 is refused for two pixels, just as too short a length
  // is.
  EXPECT_EQ(select_alpha(sources.data(), 2, 0, &none, keep.data(), 3), 1u);
  EXPECT_EQ(keep, std::vector<uint8_t>(2, kUntouched));
}

// Colour selection on one row of pixels.
std::vector<uint8_t> wand(const std::vector<uint32_t>& row_pixels, uint32_t w, uint32_t h,
                          const ColorSelectionOptions& options, const std::vector<uint8_t>* current,
                          uint32_t* status) {
  std::vector<uint32_t> pixels = row_pixels;
  const RasterView source = raster_of(pixels, w, h);
  const MaskView cur = current ? mask_of(*current, w, h) : MaskView{};
  // After a refusal this fill is what the caller gets back, so comparing the returned vector also
  // checks that nothing was written.
  std::vector<uint8_t> out(size_t{w} * h, kUntouched);
  *status = select_color(&options, &source, &cur, out.data(), out.size());
  return out;
}

// Options run kind, mode, seed x, seed y, tolerance, contiguous. The tolerance applies to each
// channel by itself, alpha included.
TEST(SelectColor, MatchingRules) {
  uint32_t status = 0;
  // Two transparent pixels of other colours are one colour at tolerance 0.
  EXPECT_EQ(wand({0x00FF0000u, 0x0000FF00u, 0xFF000000u}, 3, 1, {0, 0, 0, 0, 0, 0}, nullptr, &status),
            (std::vector<uint8_t>{255, 255, 0}));
  // The helper writes status on each call, so this reads the outcome of the call just above.
  EXPECT_EQ(status, 0u);
  // Red 10 away matches at tolerance 10; alpha 11 away does not.
  EXPECT_EQ(wand({0xFF0A0000u, 0xFF000000u, 0xF4000000u}, 3, 1, {0, 0, 1, 0, 10, 0}, nullptr, &status),
            (std::vector<uint8_t>{255, 255, 0}));
  // No contiguity across a diagonal gap.
  const std::vector<uint32_t> diagonal{0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
  // The seed at the top left has two white neighbours, and the black pixel at the bottom right
  // touches it only at a corner, so a contiguous fill stops at one pixel. With contiguity off, the
  // next call takes both black pixels.
  EXPECT_EQ(wand(diagonal, 2, 2, {0, 0, 0, 0, 0, 1}, nullptr, &status), (std::vector<uint8_t>{255, 0, 0, 0}));
  EXPECT_EQ(wand(diagonal, 2, 2, {0, 0, 0, 0, 0, 0}, nullptr, &status), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(SelectColor, Refusals) {
  const std::vector<uint32_t> px{0xFF000000u, 0xFF000000u};
  const std::vector<uint8_t> some{255, 0}, empty_sel{0, 0};
  struct Case {
    const char* name;
    ColorSelectionOptions options;
    const std::vector<uint8_t>* current;
  };
  // The row is 2 wide and 1 high, so seed x 2 and seed y 1 are each the first position outside.
  // Grow and similar, kinds 1 and 2, start from the current selection, so they need one with
  // something in it, and grow is refused in mode 0.
  const Case cases[] = {
      {"seed outside", {0, 0, 2, 0, 0, 0}, nullptr},
      {"seed row outside", {0, 0, 0, 1, 0, 0}, nullptr},
      {"kind 3", {3, 0, 0, 0, 0, 0}, nullptr},
      {"mode 4", {0, 4, 0, 0, 0, 0}, nullptr},
      {"tolerance 256", {0, 0, 0, 0, 256, 0}, nullptr},
      {"contiguous 2", {0, 0, 0, 0, 0, 2}, nullptr},
      {"grow replacing", {1, 0, 0, 0, 0, 0}, &some},
      {"grow without selection", {1, 1, 0, 0, 0, 0}, nullptr},
      {"similar of nothing selected", {2, 1, 0, 0, 0, 0}, &empty_sel},
  };
  for (const Case& c : cases) {
    uint32_t status = 0;
    EXPECT_EQ(wand(px, 2, 1, c.options, c.current, &status), std::vector<uint8_t>(2, kUntouched)) << c.name;
    EXPECT_EQ(status, 1u) << c.name;
  }
}

TEST(SelectColor, GrowAndSimilarKeepCoverage) {
  uint32_t status = 0;
  // Grow keeps a partial 100 and raises its similar neighbour; the far
  // pixel of the same colour is not connected.
  const std::vector<uint32_t> px{0xFF111111u, 0xFF111111u, 0xFFEEEEEEu, 0xFF111111u};
  // The value 100 counts as selected and serves as the starting pixel. Grow reaches index 1 and is
  // stopped by the lighter pixel at index 2; similar matches colour anywhere and so takes index 3
  // as well.
  const std::vector<uint8_t> sel{100, 0, 0, 0};
  EXPECT_EQ(wand(px, 4, 1, {1, 1, 0, 0, 0, 0}, &sel, &status), (std::vector<uint8_t>{100, 255, 0, 0}));
  EXPECT_EQ(wand(px, 4, 1, {2, 1, 0, 0, 0, 0}, &sel, &status), (std::vector<uint8_t>{100, 255, 0, 255}));
  // Values as low as 1 count as selected, so there is no pixel left to add and the coverage comes
  // back unchanged.
  const std::vector<uint8_t> all{1, 2, 3, 4};
  EXPECT_EQ(wand(px, 4, 1, {2, 1, 0, 0, 0, 0}, &all, &status), all) << "nothing unselected";
}

// Options run kind, radius, edge; edge 1 treats what lies outside the plane as unselected.
std::vector<uint8_t> edges(const std::vector<uint8_t>& in, uint32_t w, uint32_t h, EdgeOptions options,
                           uint32_t* status) {
  const MaskView m = mask_of(in, w, h);
  std::vector<uint8_t> out(in.size(), kUntouched);
  *status = selection_edges(&options, &m, out.data(), out.size());
  return out;
}

TEST(SelectionEdges, SmallExactResults) {
  uint32_t status = 0;
  std::vector<uint8_t> dot = plane(5, 5);
  // Index 12 is the centre (2, 2) of the 5x5 plane. A disc of radius 1 reaches the four direct
  // neighbours, indexes 7, 11, 13 and 17, but not the diagonals at distance 1.41.
  dot[12] = 255;
  std::vector<uint8_t> plus = plane(5, 5);
  for (size_t i : {size_t{7}, size_t{11}, size_t{12}, size_t{13}, size_t{17}}) plus[i] = 255;
  EXPECT_EQ(edges(dot, 5, 5, {0, 1, 0}, &status), plus);

  const std::vector<uint8_t> full = plane(6, 6, 255);
  std::vector<uint8_t> band = plane(6, 6);
  for (uint32_t y = 2; y < 4; ++y)
    for (uint32_t x = 2; x < 4; ++x) band[y * 6 + x] = 255;
  // Pixels in columns 0 and 1 are 1 and 2 pixels from the outside and are removed; column 2 is 3
  // away and stays. With edge 0 the outside does not eat into the selection, so the full plane
  // survives the next call.
  EXPECT_EQ(edges(full, 6, 6, {1, 2, 1}, &status), band) << "contract by 2 against a zero outside";
  EXPECT_EQ(edges(full, 6, 6, {1, 2, 0}, &status), full);
  EXPECT_EQ(edges(full, 6, 6, {0, 2, 1}, &status), full);

  // Feather by 1: one 3-sample pass across, then down, rounding each.
  std::vector<uint8_t> step{0, 0, 255, 255};
  // across: (0+0+0)/3=0, (0+0+65280+1)/3=21760, (0+65280*2+1)/3=43520, 65280 -> (v+128)>>8
  EXPECT_EQ(edges(step, 4, 1, {2, 1, 0}, &status), (std::vector<uint8_t>{0, 85, 170, 255}));
  // Kind 3 decides between off and on instead of averaging: a plane of 128 comes back as 255, not
  // as 128.
  EXPECT_EQ(edges(plane(3, 3, 128), 3, 3, {3, 4, 0}, &status), plane(3, 3, 255));
  // Index 0 is the corner, which takes in the zero outside. Index 14 is (2, 2), too far from the
  // border for a 3-sample pass to reach it.
  const std::vector<uint8_t> softened = edges(full, 6, 6, {2, 1, 1}, &status);
  EXPECT_LT(softened[0], 255);
  EXPECT_EQ(softened[14], 255);

  // One bad field at a time: radius 0, radius 257, kind 4 and edge 2.
  for (const EdgeOptions& bad : {EdgeOptions{0, 0, 0}, EdgeOptions{0, 257, 0}, EdgeOptions{4, 1, 0},
                                 EdgeOptions{0, 1, 2}}) {
    EXPECT_EQ(edges(dot, 5, 5, bad, &status), plane(5, 5, kUntouched));
    EXPECT_EQ(status, 1u);
  }
}

}  // namespace
}  // namespace tavelu::painting
