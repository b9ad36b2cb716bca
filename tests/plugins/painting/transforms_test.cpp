// Boundary cases of the affine, projective, geometry, move, resample, trim
// and A8 sampling kernels, and the round trips that must be exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "entries.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

using testing::mask_of;
using testing::raster_of;

// Fills destination buffers before a call, so that a pixel the kernel never wrote, or a refusal
// that wrote something, shows up. It differs from 0, the value of a cleared pixel.
constexpr uint32_t kUntouched = 0x12345678u;

// The product wraps at 32 bits and the mask keeps its low 24, since * binds tighter than &. The
// multiplier is odd, so up to 2^24 pixels get different colours and a misplaced pixel cannot pass
// for its neighbour. Pixel 0 has colour 0: with the default alpha it is 0xFF000000.
std::vector<uint32_t> ramp(uint32_t n, uint32_t alpha = 0xFF) {
  std::vector<uint32_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = (alpha << 24) | (i * 2654435761u & 0xFFFFFFu);
  return v;
}

// Renders into a fresh buffer of the source's size and returns it even after a refusal; the caller
// then finds kUntouched in it and the code in status. The source comes by value because raster_of
// is given a mutable vector. The initialisers read mode, sampling, then the two matrix rows, so
// the fifth number is the x translation and the eighth the y translation.
std::vector<uint32_t> affine(const AffineTransform& t, std::vector<uint32_t> src, uint32_t w, uint32_t h,
                             const MaskView& selection = {}, uint32_t* status = nullptr) {
  std::vector<uint32_t> out(src.size(), kUntouched);
  const RasterView s = raster_of(src, w, h);
  RasterView d = raster_of(out, w, h);
  const uint32_t r = affine_render(&t, &s, &selection, &d);
  if (status) *status = r;
  return out;
}

TEST(AffineRender, PartExamples) {
  const std::vector<uint32_t> src = ramp(4 * 3);
  // Sampling is at pixel centres: the centre of column x, x + 0.5, maps back to exactly x, which
  // still belongs to source column x. Hence half a pixel right changes nothing, not even in column
  // 0.
  EXPECT_EQ(affine({0, 0, 1, 0, 0.5, 0, 1, 0}, src, 4, 3), src) << "nearest, half a pixel right";
  std::vector<uint32_t> shifted = affine({0, 0, 1, 0, 1, 0, 1, 0}, src, 4, 3);
  for (uint32_t y = 0; y < 3; ++y) {
    // Column 0 maps back to -0.5, outside the source, and must be written as 0 rather than left
    // alone.
    EXPECT_EQ(shifted[y * 4], 0u);
    for (uint32_t x = 1; x < 4; ++x) EXPECT_EQ(shifted[y * 4 + x], src[y * 4 + x - 1]);
  }
  // Bilinear at the pixel centres of a whole-pixel move: every pixel unchanged,
  // transparent colour bits included.
  std::vector<uint32_t> with_clear = src;
  // Index 5 is (1, 1) in a plane 4 wide; the move by -1 brings it to (0, 1), index 4. Alpha is 0,
  // so blending weighted by alpha would lose the colour bits if whole-pixel moves were not copied
  // exactly.
  with_clear[5] = 0x00ABCDEFu;
  std::vector<uint32_t> moved = affine({0, 1, 1, 0, -1, 0, 1, 0}, with_clear, 4, 3);
  EXPECT_EQ(moved[4], 0x00ABCDEFu);
  // Halfway between opaque red and transparent green: red at half alpha.
  const std::vector<uint32_t> pair{0xFFFF0000u, 0x0000FF00u};
  const std::vector<uint32_t> blended = affine({0, 1, 1, 0, 0.5, 0, 1, 0}, pair, 2, 1);
  // The centre 1.5 maps back to 1.0, midway between the source centres 0.5 and 1.5. Alpha is 255 /
  // 2 = 127.5, rounded up to 0x80. Colour is weighted by alpha, so the transparent green adds
  // nothing to the red.
  EXPECT_EQ(blended[1], 0x80FF0000u);
}

TEST(AffineRender, RefusalsLeaveTheDestination) {
  const std::vector<uint32_t> src = ramp(4);
  const std::vector<uint8_t> sel(4, 255);
  struct Case {
    const char* name;
    AffineTransform t;
    bool with_selection;
  };
  // Each row breaks one rule. The degenerate matrix has rows 1, 0 and 2, 0 and so determinant 0
  // and no inverse; 4194305 is 2^22 + 1, the first whole number past the limit. The last two rows
  // tie mode to selection: mode 0 must come without one, mode 1 must have one.
  const Case cases[] = {
      {"degenerate", {0, 0, 1, 0, 0, 2, 0, 0}, false},
      {"coefficient 257", {0, 0, 257, 0, 0, 0, 1, 0}, false},
      {"translation beyond 2^22", {0, 0, 1, 0, 4194305, 0, 1, 0}, false},
      {"NaN", {0, 0, 1, 0, NAN, 0, 1, 0}, false},
      {"mode 2", {2, 0, 1, 0, 0, 0, 1, 0}, false},
      {"sampling 2", {0, 2, 1, 0, 0, 0, 1, 0}, false},
      {"mode 0 with a selection", {0, 0, 1, 0, 0, 0, 1, 0}, true},
      {"mode 1 without one", {1, 0, 2, 0, 0, 0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    uint32_t status = 0;
    const MaskView s = c.with_selection ? mask_of(sel, 4, 1) : MaskView{};
    // The call runs first and fills status, which is then checked on its own. All four pixels must
    // still hold kUntouched, so the arguments are checked before anything is cleared or drawn.
    EXPECT_EQ(affine(c.t, src, 4, 1, s, &status), std::vector<uint32_t>(4, kUntouched)) << c.name;
    EXPECT_EQ(status, 1u) << c.name;
  }
  std::vector<uint32_t> pixels = src;
  // One view serves as source and destination. Rendering reads source pixels at other positions
  // than the one it writes, so a shared buffer is refused and must keep its contents.
  RasterView both = raster_of(pixels, 4, 1);
  const AffineTransform t{0, 0, 2, 0, 0, 0, 1, 0};
  const MaskView none{};
  EXPECT_EQ(affine_render(&t, &both, &none, &both), 1u) << "in place";
  EXPECT_EQ(pixels, src);
  uint8_t a8[4] = {1, 2, 3, 4}, out[4] = {};
  const MaskView plane{a8, 4, 4, 1, 4, 0};
  const AffineTransform whole{0, 0, 1, 0, 0, 0, 1, 0};
  // The matrix here is a plain identity and the buffers are apart, which leaves mode 0 as the
  // reason for the refusal.
  EXPECT_EQ(affine_sample_a8(&whole, &plane, out, 4), 1u) << "A8 sampling with mode 0";
}

TEST(AffineRender, SelectedPixels) {
  const std::vector<uint32_t> src = ramp(3 * 2);
  const std::vector<uint8_t> none_selected(6, 0);
  // With nothing selected there is nothing to lift, so the source comes back unchanged although
  // the matrix scales, skews and shifts.
  EXPECT_EQ(affine({1, 1, 1.3, 0.2, 0.7, -0.1, 0.9, 0.4}, src, 3, 2, mask_of(none_selected, 3, 2)), src);
  // Lift the fully selected pixel (0, 0) one column right: it lands over
  // (1, 0) and leaves (0, 0) transparent.
  std::vector<uint8_t> one(6, 0);
  one[0] = 255;
  std::vector<uint32_t> moved = affine({1, 0, 1, 0, 1, 0, 1, 0}, src, 3, 2, mask_of(one, 3, 2));
  EXPECT_EQ(moved[0], 0u);
  // src[0] is opaque, so it hides what lay at (1, 0) completely and the result is the lifted pixel
  // bit for bit.
  EXPECT_EQ(moved[1], src[0]);
  EXPECT_EQ(moved[2], src[2]);
}

// Whole rows rendered apart, in bands of any height, are the rows of the
// whole plane; a band that is not whole rows of the canvas is refused.
TEST(AffineRender, RowsRenderedApartAreTheRowsOfTheWholePlane) {
  const uint32_t w = 300, h = 290;  // past one 256-pixel block both ways
  std::vector<uint32_t> src = ramp(w * h);
  // Clearing the top bit turns alpha 0xFF into 0x7F on every seventh pixel.
  for (uint32_t i = 0; i < src.size(); i += 7) src[i] &= 0x7FFFFFFFu;  // some translucent pixels
  std::vector<uint8_t> selected(w * h, 0);
  // The remainder runs from 0 to 250, so the weights cover unselected and partly selected pixels
  // but never reach 255.
  for (uint32_t i = 0; i < selected.size(); ++i) selected[i] = static_cast<uint8_t>((i * 37) % 251);
  const RasterView source = raster_of(src, w, h);
  const MaskView none{};
  const MaskView weights = mask_of(selected, w, h);
  struct Case {
    const char* name;
    bool projective;
    ProjectiveTransform t;  // the affine ones use the first six entries
    bool selection;
  };
  const Case cases[] = {
      {"bilinear rotation", false, {0, 1, {0.96, -0.28, 40, 0.28, 0.96, -30, 0, 0, 1}}, false},
      {"nearest scale", false, {0, 0, {1.3, 0, -20, 0, 0.8, 15, 0, 0, 1}}, false},
      {"selected pixels", false, {1, 1, {1, 0.1, 12.5, 0, 1, -7.25, 0, 0, 1}}, true},
      {"identity", false, {0, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}}, false},
      {"projective", true, {0, 1, {1, 0.05, 3, 0.02, 1, -4, 0.0004, 0.0002, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MaskView& selection = c.selection ? weights : none;
    const AffineTransform affine_t{c.t.mode, c.t.sampling, c.t.m[0], c.t.m[1], c.t.m[2], c.t.m[3], c.t.m[4], c.t.m[5]};
    // Both kernels take the same arguments after the transform, so one lambda can render the whole
    // plane and the bands alike.
    const auto render = [&](RasterView& to) {
      return c.projective ? projective_render(&c.t, &source, &selection, &to)
                          : affine_render(&affine_t, &source, &selection, &to);
    };
    std::vector<uint32_t> whole(src.size(), kUntouched);
    RasterView all = raster_of(whole, w, h);
    // The whole plane is rendered first and serves as the reference for all band heights below.
    ASSERT_EQ(render(all), 0u);
    // The heights leave uneven last bands: 290 rows make 41 bands of 7 and one of 3, or one of 289
    // and one of 1. Bands of 100 also straddle row 256, since the third one runs from 200 to 289.
    for (const uint32_t rows : {1u, 7u, 100u, 289u}) {
      std::vector<uint32_t> banded(src.size(), kUntouched);
      for (uint32_t top = 0; top < h; top += rows) {
        const uint32_t count = std::min(rows, h - top);
        // The data pointer starts at the band's first row, while the field that holds top tells
        // the kernel which canvas row that is. Without it each band would be rendered as if it
        // began at row 0. Length and stride count pixels, and the products are widened to 64 bits
        // first.
        RasterView band{banded.data() + uint64_t{top} * w, uint64_t{count} * w, w, count, w, 0, top, 0};
        ASSERT_EQ(render(band), 0u) << rows << " rows from " << top;
      }
      EXPECT_EQ(banded, whole) << rows << " rows a band";
    }
  }
  std::vector<uint32_t> out(uint64_t{w} * 10, kUntouched);
  const AffineTransform t{0, 1, 1.1, 0, 0, 0, 1.1, 0};
  // The buffer is large enough for each of these views, so it is their place on the canvas that is
  // refused. The first would cover rows 281 to 290, while the last row is 289.
  const RasterView refused[] = {
      {out.data(), out.size(), w, 10, w, 0, h - 9, 0},             // past the last row
      {out.data(), out.size(), w - 1, 10, w, 0, 0, 0},             // narrower than the canvas
      {out.data(), out.size() - 1, w - 1, 10, w - 1, 1, 0, 0},     // not from the left edge
  };
  // Each view is copied, because the kernel takes a pointer to a mutable destination view and the
  // array is const.
  for (RasterView band : refused) {
    EXPECT_EQ(affine_render(&t, &source, &none, &band), 1u);
    EXPECT_EQ(out, std::vector<uint32_t>(out.size(), kUntouched));
  }
}

TEST(ProjectiveRender, IdentityHorizonAndAffineAgreement) {
  const std::vector<uint32_t> src = ramp(5 * 4);
  const MaskView none{};
  // EXPECT is used in here because a gtest ASSERT returns without a value, which does not compile
  // in a lambda that returns a vector.
  auto projective = [&](const ProjectiveTransform& t) {
    std::vector<uint32_t> in = src, out(src.size(), kUntouched);
    const RasterView s = raster_of(in, 5, 4);
    RasterView d = raster_of(out, 5, 4);
    EXPECT_EQ(projective_render(&t, &s, &none, &d), 0u);
    return out;
  };
  // All nine entries are doubled. The factor cancels in the division by the third coordinate, so
  // this is still the identity.
  EXPECT_EQ(projective({0, 1, {2, 0, 0, 0, 2, 0, 0, 0, 2}}), src);
  // q' = 1 - 0.25 X falls below 1e-12 from X = 4 on: those columns stay empty.
  const std::vector<uint32_t> horizon = projective({0, 0, {1, 0, 0, 0, 1, 0, 0.25, 0, 1}});
  // The centre of column 4 is 4.5, which gives 1 - 1.125 = -0.125 and so lies beyond the horizon.
  // Column 3 still gives 1 - 0.875 = 0.125 and is not checked here.
  for (uint32_t y = 0; y < 4; ++y) EXPECT_EQ(horizon[y * 5 + 4], 0u);
  // An affine matrix as a projective one gives the affine result bit for bit.
  const double m[6] = {0.83, -0.41, 1.7, 0.37, 1.12, -0.6};
  const std::vector<uint32_t> expected = affine({0, 1, m[0], m[1], m[2], m[3], m[4], m[5]}, src, 5, 4);
  // The last row 0, 0, 1 makes the divisor exactly 1, so the division cannot change a coordinate
  // and equality can be demanded to the bit.
  EXPECT_EQ(projective({0, 1, {m[0], m[1], m[2], m[3], m[4], m[5], 0, 0, 1}}), expected);
  uint32_t status = 0;
  std::vector<uint32_t> out(src.size(), kUntouched);
  std::vector<uint32_t> in = src;
  const RasterView s = raster_of(in, 5, 4);
  RasterView d = raster_of(out, 5, 4);
  const ProjectiveTransform steep{0, 0, {1, 0, 0, 0, 1, 0, 17, 0, 1}};
  status = projective_render(&steep, &s, &none, &d);
  EXPECT_EQ(status, 1u) << "perspective coefficient 17";
}

TEST(ExactRoundTrips, QuarterTurnsFlipsIdentityAndEqualSizes) {
  const uint32_t w = 37, h = 23;  // blocks of 32 cut through both axes
  // Translucent pixels, so that a path which multiplies colour by alpha and divides it out again
  // would show its rounding.
  const std::vector<uint32_t> src = ramp(w * h, 0x7F);
  std::vector<uint32_t> a = src, b(src.size());
  uint32_t aw = w, ah = h;
  // A quarter turn swaps width and height, so the destination is described as ah by aw. Swapping
  // sizes and buffers together makes the result the next source: 37 x 23 becomes 23 x 37 and back,
  // and after four turns a holds the last result at the first size.
  for (int turn = 0; turn < 4; ++turn) {
    const GeometryOptions o{0, 0, 0};
    const RasterView s = raster_of(a, aw, ah);
    RasterView d = raster_of(b, ah, aw);
    ASSERT_EQ(geometry_apply(&o, &s, &d), 0u);
    std::swap(aw, ah);
    std::swap(a, b);
  }
  EXPECT_EQ(a, src) << "four clockwise turns";
  // Each of these operations is its own inverse. The EXPECT_NE between the two passes is needed
  // because an operation that did nothing would also pass the comparison after the second one.
  for (uint32_t op : {2u, 3u, 4u}) {
    std::vector<uint32_t> once(src.size()), twice(src.size());
    const GeometryOptions o{op, 0, 0};
    const RasterView s = raster_of(a, w, h);
    RasterView d1 = raster_of(once, w, h);
    ASSERT_EQ(geometry_apply(&o, &s, &d1), 0u);
    EXPECT_NE(once, src);
    RasterView d2 = raster_of(twice, w, h);
    ASSERT_EQ(geometry_apply(&o, &d1, &d2), 0u);
    EXPECT_EQ(twice, src) << "op " << op << " twice";
  }
  for (uint32_t sampling : {0u, 1u})
    EXPECT_EQ(affine({0, sampling, 1, 0, 0, 0, 1, 0}, src, w, h), src) << "identity affine";
  // At equal sizes each destination pixel corresponds to one source pixel, so all three methods
  // must copy and not filter.
  for (ResampleMethod method : {0u, 1u, 2u}) {
    std::vector<uint32_t> in = src, out(src.size());
    const RasterView s = raster_of(in, w, h);
    RasterView d = raster_of(out, w, h);
    ASSERT_EQ(resample(&method, &s, &d), 0u);
    EXPECT_EQ(out, src) << "equal-size resample, method " << method;
  }
}

TEST(Geometry, PartExamples) {
  const std::vector<uint32_t> src = ramp(3 * 2);
  std::vector<uint32_t> out(6, kUntouched);
  // raster_of wants a mutable vector; the view is only passed as the source here.
  const RasterView s = raster_of(const_cast<std::vector<uint32_t>&>(src), 3, 2);
  RasterView d = raster_of(out, 2, 3);
  const GeometryOptions clockwise{0, 0, 0};
  ASSERT_EQ(geometry_apply(&clockwise, &s, &d), 0u);
  // The source is 3 x 2 and the result 2 x 3, so index 1 is the right end of the first row.
  EXPECT_EQ(out[1], src[0]) << "top-left lands at the top-right";
  // No source pixel equals kUntouched, as their alpha is 0xFF, so a count of 0 proves that all six
  // pixels were written.
  EXPECT_EQ(std::count(out.begin(), out.end(), kUntouched), 0);
  std::vector<uint32_t> larger(5 * 4, kUntouched);
  RasterView big = raster_of(larger, 5, 4);
  // Operation 3 with an offset of 1, 1 into a larger plane. Index 6 is (1, 1), where the flipped
  // image starts, and it holds src[2], the right end of the first source row: the flip is
  // horizontal.
  const GeometryOptions flip{3, 1, 1};
  ASSERT_EQ(geometry_apply(&flip, &s, &big), 0u);
  EXPECT_EQ(larger[0], 0u) << "cleared first";
  EXPECT_EQ(larger[6], src[2]);
  // An unknown operation, and offsets one past 4096 in either direction. The pixel and A8 entries
  // must refuse the same options and leave their outputs alone.
  for (const GeometryOptions& bad : {GeometryOptions{5, 0, 0}, GeometryOptions{0, 4097, 0},
                                     GeometryOptions{0, 0, -4097}}) {
    std::vector<uint32_t> keep(6, kUntouched);
    RasterView k = raster_of(keep, 2, 3);
    EXPECT_EQ(geometry_apply(&bad, &s, &k), 1u);
    uint8_t bytes[6] = {};
    const MaskView m{bytes, 6, 3, 2, 3, 0};
    uint8_t o[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(geometry_apply_a8(&bad, &m, o, 6, 2, 3), 1u);
    EXPECT_EQ(keep, std::vector<uint32_t>(6, kUntouched));
    EXPECT_EQ(o[0], 9);
  }
}

TEST(MovePixels, PartExamples) {
  std::vector<uint32_t> wide = ramp(4096);
  std::vector<uint32_t> out(4096, kUntouched);
  const RasterView s = raster_of(wide, 4096, 1);
  RasterView d = raster_of(out, 4096, 1);
  const MaskView none{};
  // A shift of 4096 is the largest accepted one, as 4097 is refused below. On a plane 4096 wide it
  // moves every pixel out, so the whole row becomes 0.
  const MoveOptions far{0, -4096, 0};
  ASSERT_EQ(move_pixels(&far, &s, &none, &d), 0u);
  EXPECT_EQ(out, std::vector<uint32_t>(4096, 0u));
  // Modes are split between the two entries: mode 2 is refused here, while move_a8 below takes it
  // and refuses mode 0.
  const MoveOptions mode2{2, 1, 0};
  EXPECT_EQ(move_pixels(&mode2, &s, &none, &d), 1u);
  const MoveOptions beyond{0, 4097, 0};
  EXPECT_EQ(move_pixels(&beyond, &s, &none, &d), 1u);
  uint8_t plane[4] = {1, 2, 3, 4}, moved[4] = {};
  const MaskView m{plane, 4, 4, 1, 4, 0};
  const MoveOptions whole{0, 1, 0}, a8{2, 1, 0};
  EXPECT_EQ(move_a8(&whole, &m, moved, 4), 1u);
  ASSERT_EQ(move_a8(&a8, &m, moved, 4), 0u);
  EXPECT_EQ(std::vector<uint8_t>(moved, moved + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
  // Wholly left of the plane on its own rows: nothing lands.
  const MoveOptions far_left{1, -6, 0};
  ASSERT_EQ(move_a8(&far_left, &m, moved, 4), 0u);
  // moved held 0, 1, 2, 3 from the call before, so the zeros show that the plane is cleared even
  // when nothing lands.
  EXPECT_EQ(std::vector<uint8_t>(moved, moved + 4), std::vector<uint8_t>(4, 0));

  // One fully selected opaque pixel moved right lands over its neighbour.
  std::vector<uint32_t> src{0xFFFF0000u, 0x800000FFu, 0xFF00FF00u};
  std::vector<uint32_t> dst(3, kUntouched);
  const std::vector<uint8_t> sel{255, 0, 0};
  const MaskView sm = mask_of(sel, 3, 1);
  const RasterView ss = raster_of(src, 3, 1);
  RasterView sd = raster_of(dst, 3, 1);
  const MoveOptions right{1, 1, 0};
  ASSERT_EQ(move_pixels(&right, &ss, &sm, &sd), 0u);
  // Pixel 0 is lifted whole and leaves 0. It is opaque, so nothing of the half-transparent blue
  // shows through, and pixel 2 is out of its reach.
  EXPECT_EQ(dst, (std::vector<uint32_t>{0, 0xFFFF0000u, 0xFF00FF00u}));
  // Selection 1 on alpha 100: k = 254 * 100 keeps alpha 100, E = 100 lifts nothing.
  std::vector<uint32_t> faint{0x64112233u, 0xFF445566u};
  const std::vector<uint8_t> weak{1, 0};
  std::vector<uint32_t> faint_out(2);
  const RasterView fs = raster_of(faint, 2, 1);
  RasterView fd = raster_of(faint_out, 2, 1);
  const MaskView wm = mask_of(weak, 2, 1);
  ASSERT_EQ(move_pixels(&right, &fs, &wm, &fd), 0u);
  EXPECT_EQ(faint_out, faint);
}

// Whole-plane shifts of planes large and small (8 MiB and more go past the
// caches), every destination element against a plain loop over the rule:
// the source pixel at (x - dx, y - dy), or the fill outside it.
TEST(MovePixels, ShiftsOfLargeAndSmallPlanes) {
  struct Case {
    uint32_t width, height;
    int32_t dx, dy;
  };
  // The first two sizes take 8 and 32 MiB at four bytes a pixel. Shifts of -2047 and 1023 leave a
  // single column or row inside the plane, and -6 on a width of 5 leaves none.
  for (const Case& c : {Case{2048, 1024, 3, -2}, Case{2048, 1024, -2047, 5}, Case{2048, 1024, 0, 1023},
                        Case{4096, 2048, -1, 0}, Case{5, 3, 1, 1}, Case{5, 3, -6, 0}}) {
    const uint64_t count = uint64_t{c.width} * c.height;
    std::vector<uint32_t> src(count);
    // The lowest bit is set so that no source pixel is 0 and none can be mistaken for the fill.
    for (uint64_t i = 0; i < count; ++i) src[i] = static_cast<uint32_t>(i * 2654435761u) | 1u;
    std::vector<uint32_t> out(count, kUntouched);
    const RasterView s = raster_of(src, c.width, c.height);
    RasterView d = raster_of(out, c.width, c.height);
    const MaskView none{};
    const MoveOptions options{0, c.dx, c.dy};
    ASSERT_EQ(move_pixels(&options, &s, &none, &d), 0u);
    std::vector<uint8_t> bytes(count), moved(count, 7);
    for (uint64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(src[i] >> 8);
    const MaskView m{bytes.data(), count, c.width, c.height, c.width, 0};
    const MoveOptions a8{2, c.dx, c.dy};
    ASSERT_EQ(move_a8(&a8, &m, moved.data(), count), 0u);
    // Mismatches are counted and checked once per case, which avoids millions of assertions and
    // gives one message instead of one per pixel.
    uint64_t wrong = 0, wrong_bytes = 0;
    for (int64_t y = 0; y < c.height; ++y)
      for (int64_t x = 0; x < c.width; ++x) {
        // Signed 64-bit coordinates let x - dx go below zero without wrapping. With a shift of 3,
        // -2 the pixel at (3, 0) comes from (0, 2), so from is 2 * 2048 = 4096.
        const int64_t sx = x - c.dx, sy = y - c.dy;
        const bool inside = sx >= 0 && sy >= 0 && sx < c.width && sy < c.height;
        const uint64_t at = static_cast<uint64_t>(y) * c.width + static_cast<uint64_t>(x);
        // Outside the plane this value is meaningless, having wrapped from a negative coordinate.
        // It is only used as an index when inside is true.
        const uint64_t from = static_cast<uint64_t>(sy) * c.width + static_cast<uint64_t>(sx);
        wrong += out[at] != (inside ? src[from] : 0u);
        wrong_bytes += moved[at] != (inside ? bytes[from] : 0u);
      }
    EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height << " by " << c.dx << ", " << c.dy;
    EXPECT_EQ(wrong_bytes, 0u) << c.width << "x" << c.height << " by " << c.dx << ", " << c.dy;
  }
}

// Both planes are one row high, so only the horizontal filter has an effect and the expected
// values can be worked out by hand.
std::vector<uint32_t> resampled(ResampleMethod method, std::vector<uint32_t> src, uint32_t sw, uint32_t dw) {
  std::vector<uint32_t> out(dw, kUntouched);
  const RasterView s = raster_of(src, sw, 1);
  RasterView d = raster_of(out, dw, 1);
  EXPECT_EQ(resample(&method, &s, &d), 0u);
  return out;
}

TEST(Resample, PartExamples) {
  auto grey = [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; };
  // Halving averages pairs: (10 + 20) / 2 = 15, and (30 + 41) / 2 = 35.5, which rounds up to 36.
  EXPECT_EQ(resampled(2, {grey(10), grey(20), grey(30), grey(41)}, 4, 2), (std::vector<uint32_t>{grey(15), grey(36)}));
  // 3 to 2: weights 2, 1 and 1, 2 of 3: (2*0 + 90)/3 = 30, (90 + 2*180)/3 = 150.
  EXPECT_EQ(resampled(2, {grey(0), grey(90), grey(180)}, 3, 2), (std::vector<uint32_t>{grey(30), grey(150)}));
  // 2 to 4 bilinear: 0 clamps to source 0; 1 takes 6 and 2 of 8.
  const std::vector<uint32_t> up = resampled(1, {grey(0), grey(80)}, 2, 4);
  EXPECT_EQ(up[0], grey(0));
  EXPECT_EQ(up[1], grey(20));
  // Nearest takes the source pixel under each centre: 0.5 * 1.5 = 0.75 falls in pixel 0 and 1.5 *
  // 1.5 = 2.25 in pixel 2, so the middle one is skipped.
  EXPECT_EQ(resampled(0, {grey(1), grey(2), grey(3)}, 3, 2), (std::vector<uint32_t>{grey(1), grey(3)}));
  // Opaque beside transparent: the colour stays, alpha halves.
  EXPECT_EQ(resampled(2, {0xFFFF0000u, 0x000000FFu}, 2, 1), (std::vector<uint32_t>{0x80FF0000u}));
  std::vector<uint32_t> src{1, 2};
  std::vector<uint32_t> out(1, kUntouched);
  const RasterView s = raster_of(src, 2, 1);
  RasterView d = raster_of(out, 1, 1);
  const ResampleMethod three = 3;
  EXPECT_EQ(resample(&three, &s, &d), 1u);
  EXPECT_EQ(out[0], kUntouched);
}

TEST(Trim, PartExamples) {
  std::vector<uint32_t> px(8 * 6, 0x00FFFFFFu);
  const RasterView v = raster_of(px, 8, 6);
  // Returns the status followed by the rectangle. The rectangle starts as nines, so a refusal must
  // bring them back while an empty result must bring zeros.
  auto trim = [&](TrimOptions o, const RasterView& view) {
    TrimRect r{9, 9, 9, 9};
    const uint32_t status = trim_bounds(&o, &view, &r);
    return std::vector<uint32_t>{status, r.x, r.y, r.width, r.height};
  };
  EXPECT_EQ(trim({0, 0, 15}, v), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  px[3 * 8 + 5] = 0xFF000000u;
  EXPECT_EQ(trim({0, 0, 15}, v), (std::vector<uint32_t>{0, 5, 3, 1, 1}));
  // Only bit 0 of the edge mask is set, so only the top is trimmed: y moves to 3, the height
  // becomes 6 - 3 = 3, and the full width stays.
  EXPECT_EQ(trim({0, 0, 1}, v), (std::vector<uint32_t>{0, 0, 3, 8, 3}));
  // A pixel counts only if its alpha is above the threshold, so at 255 even an opaque one is
  // trimmed away.
  EXPECT_EQ(trim({0, 255, 15}, v), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  px[0] = 0x00123456u;  // transparent pixels of other colours are equal
  EXPECT_EQ(trim({1, 0, 15}, v), (std::vector<uint32_t>{0, 5, 3, 1, 1}));
  // An edge mask of 0 or past 15, a threshold past 255 and a kind past 2 are refused.
  for (const TrimOptions& bad : {TrimOptions{0, 0, 0}, TrimOptions{0, 0, 16}, TrimOptions{0, 256, 1},
                                 TrimOptions{3, 0, 1}})
    EXPECT_EQ(trim(bad, v), (std::vector<uint32_t>{1, 9, 9, 9, 9}));
  // Kind 2 reads (width - 1, height - 1) even with a wider stride.
  std::vector<uint32_t> strided(3 * 4, 0xFF000000u);
  strided[1 * 4 + 2] = 0xFF0000FFu;  // bottom-right of a 3 x 2 view, stride 4
  strided[3] = 0xFF00FF00u;           // padding: never read
  const RasterView sv{strided.data(), strided.size(), 3, 2, 4, 0, 0, 0};
  // The reference is the blue corner, from which the other five pixels differ, so nothing can be
  // trimmed. Kind 1 below takes the top-left pixel as reference and finds only the blue one.
  EXPECT_EQ(trim({2, 0, 15}, sv), (std::vector<uint32_t>{0, 0, 0, 3, 2}));
  EXPECT_EQ(trim({1, 0, 15}, sv), (std::vector<uint32_t>{0, 2, 1, 1, 1}));
  // Alpha 1 is the faintest visible pixel, and it must still count as content.
  std::vector<uint32_t> one{0x01000000u};
  const RasterView ov = raster_of(one, 1, 1);
  TrimRect r{};
  EXPECT_EQ(affine_bounds(&ov, &r), 0u);
  EXPECT_EQ(r.width, 1u);
}

TEST(A8Sampler, PartExamples) {
  std::vector<uint8_t> src(16);
  std::iota(src.begin(), src.end(), uint8_t{1});
  std::vector<uint8_t> out(16, 0);
  RasterView d{out.data(), 16, 4, 4, 4, 0, 0, 0};
  // An A8 source is either bytes with a length and stride, or a null pointer with zero sizes and
  // one value in the last field that stands for the whole plane.
  const A8Source bytes{src.data(), 16, 4, 0};
  const ReframeOptions left{-2, 0, 255, 0};
  ASSERT_EQ(a8_reframe(&left, &bytes, 4, 4, &d), 0u);
  // The first row 1, 2, 3, 4 moves two to the left, and the two columns it uncovers take the fill
  // 255.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{3, 4, 255, 255}));
  // Both kinds of source must give only the fill 44 once the plane is moved past the edge; neither
  // the bytes nor the uniform 9 may appear.
  for (const A8Source& s : {bytes, A8Source{nullptr, 0, 0, 9}}) {
    const ReframeOptions beside{-7, 1, 44, 0};  // wholly left, rows overlapping
    ASSERT_EQ(a8_reframe(&beside, &s, 4, 4, &d), 0u);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 44));
  }
  for (const ReframeOptions& bad : {ReframeOptions{0, 0, 0, 1}, ReframeOptions{0, 0, 256, 0},
                                    ReframeOptions{4097, 0, 0, 0}})
    EXPECT_EQ(a8_reframe(&bad, &bytes, 4, 4, &d), 1u);

  const A8Source seven{nullptr, 0, 0, 7};
  std::vector<uint8_t> tall(6, 0);
  RasterView td{tall.data(), 6, 2, 3, 2, 0, 0, 0};
  const A8GeometryOptions turn{0, 0, 0, 0};
  ASSERT_EQ(a8_geometry(&turn, &seven, 3, 2, &td), 0u);
  EXPECT_EQ(tall, std::vector<uint8_t>(6, 7));
  // The turned plane is 2 x 3 in a 4 x 4 destination that starts as nines. The rest must become 0,
  // so it is cleared and not left as it was.
  std::vector<uint8_t> square(16, 9);
  RasterView sd{square.data(), 16, 4, 4, 4, 0, 0, 0};
  ASSERT_EQ(a8_geometry(&turn, &seven, 3, 2, &sd), 0u);
  EXPECT_EQ(square, (std::vector<uint8_t>{7, 7, 0, 0, 7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0}));

  // A uniform value must fit in a byte, and a source with bytes must leave its value at 0.
  const A8Source too_big{nullptr, 0, 0, 300}, value_beside_bytes{src.data(), 16, 4, 1};
  const ResampleMethod bilinear = 1;
  EXPECT_EQ(a8_resample(&bilinear, &too_big, 4, 4, &d), 1u);
  EXPECT_EQ(a8_resample(&bilinear, &value_beside_bytes, 4, 4, &d), 1u);
  // This destination is the source's own memory, which is refused as it is for the pixel kernels.
  RasterView over_source{src.data(), 16, 4, 4, 4, 0, 0, 0};
  EXPECT_EQ(a8_resample(&bilinear, &bytes, 4, 4, &over_source), 1u);

  A8AffineSampling identity{1, 200, 1, 0, 0, 0, 1, 0};
  ASSERT_EQ(a8_affine_sample(&identity, &bytes, 4, 4, &d), 0u);
  EXPECT_EQ(out, src);
  // A translation by 4 on a plane 4 wide puts every sample outside, so the second field, 200,
  // fills it all. The identity above never needs that fill.
  A8AffineSampling away{0, 200, 1, 0, 4, 0, 1, 0};
  ASSERT_EQ(a8_affine_sample(&away, &bytes, 4, 4, &d), 0u);
  EXPECT_EQ(out, std::vector<uint8_t>(16, 200));

  std::vector<uint8_t> plane(8 * 6, 40);
  plane[3 * 8 + 5] = 41;
  const A8Source p{plane.data(), plane.size(), 8, 0};
  TrimRect r{};
  ASSERT_EQ(a8_content_bounds(&p, 8, 6, 40, &r), 0u);
  EXPECT_EQ((std::vector<uint32_t>{r.x, r.y, r.width, r.height}), (std::vector<uint32_t>{5, 3, 1, 1}));
  // A uniform plane has either no content or is all content, depending on whether its value equals
  // the background. The rectangle still holds the earlier result, so the width of 0 must come from
  // this call.
  ASSERT_EQ(a8_content_bounds(&seven, 8, 6, 7, &r), 0u);
  EXPECT_EQ(r.width, 0u);
  ASSERT_EQ(a8_content_bounds(&seven, 8, 6, 8, &r), 0u);
  EXPECT_EQ((std::vector<uint32_t>{r.x, r.y, r.width, r.height}), (std::vector<uint32_t>{0, 0, 8, 6}));
}

}  // namespace
}  // namespace tavelu::painting
