// Transform kernels on random inputs against reference/transforms.py:
// Pillow's affine transform on opaque images and A8 planes, the sampling
// rules in Python integers on translucent images and in the selected-pixels
// mode, resampling by the exact rational rules, NumPy's quarter turns and
// flips, NumPy trim boxes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "entries.h"
#include "reference.h"

namespace tavelu::painting {
namespace {

using testing::from_hex;
using testing::words_from_hex;

// Replays the cases supplied by transforms.py: the "kernel" field picks a branch, which decodes
// the hex data, fills the output with a marker, calls the entry point and compares the result with
// the expected data. Comparison is exact except in the Pillow branch, which looks only at pixels
// flagged in "check" and may allow a gap of one level. channel_gap serves that branch by giving
// the largest difference among the four bytes of two pixels. Minimum counts of cases and compared
// pixels keep the test from passing on nearly empty data.
int channel_gap(uint32_t a, uint32_t b) {
  int most = 0;
  // Each byte is cut out and made signed before subtracting, as unsigned 0x10 - 0x13 would wrap.
  // For 0x80FF0010 and 0x7FFF0013 the gaps are 3, 0, 0 and 1, so the answer is 3.
  for (int shift = 0; shift <= 24; shift += 8)
    most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return most;
}

TEST(TransformsReference, RandomCasesMatch) {
  const auto cases = testing::reference_cases("transforms.py");
  // An empty or cut-off case list would otherwise pass without testing anything.
  ASSERT_GT(cases.size(), 200u);
  // Only the Pillow branch adds to this count, since it alone leaves pixels out.
  size_t compared = 0;
  for (size_t n = 0; n < cases.size(); ++n) {
    const auto& c = cases[n];
    const std::string kernel = c["kernel"];
    // Trim cases keep a value for TrimOptions under the same key, and asking the JSON library for
    // a string there would throw if it is a number. Cases without a string kind get an empty one
    // and so count as not RGBA.
    const std::string kind = c.contains("kind") && c["kind"].is_string() ? c["kind"].get<std::string>() : "";
    SCOPED_TRACE(kernel + " " + kind + " case " + std::to_string(n));
    const bool rgba = kind == "rgba";
    if (kernel == "pillow") {
      const uint32_t w = c["width"], h = c["height"], sampling = c["sampling"];
      const std::vector<double> m = c["matrix"];
      // The first field is 0 for a whole RGBA layer and 1 for an A8 plane; the same 1 goes with a
      // selection in the selected-pixels branch.
      const AffineTransform t{rgba ? 0u : 1u, sampling, m[0], m[1], m[2], m[3], m[4], m[5]};
      const std::vector<uint8_t> check = from_hex(c["check"]);
      // Sampling 0 must agree exactly. The others may differ by one level in a channel, which
      // leaves room for different rounding.
      const int tolerance = sampling == 0 ? 0 : 1;
      if (rgba) {
        std::vector<uint32_t> src = words_from_hex(c["source"]), out(src.size(), 0x12345678u);
        const std::vector<uint32_t> expected = words_from_hex(c["expected"]);
        const RasterView s = testing::raster_of(src, w, h);
        RasterView d = testing::raster_of(out, w, h);
        const MaskView none{};
        ASSERT_EQ(affine_render(&t, &s, &none, &d), 0u);
        for (size_t i = 0; i < out.size(); ++i)
          if (check[i]) {
            // Counted only where "check" is set, so the minimum at the end also catches flags that
            // leave out nearly everything.
            ++compared;
            ASSERT_LE(channel_gap(out[i], expected[i]), tolerance) << "pixel " << i;
          }
      } else {
        const std::vector<uint8_t> src = from_hex(c["source"]), expected = from_hex(c["expected"]);
        std::vector<uint8_t> out(src.size(), 0xA5);
        const MaskView s = testing::mask_of(src, w, h);
        // The A8 entry takes no size for its output, only a length, so the output has the source's
        // dimensions and `out` is made as long as `src`.
        ASSERT_EQ(affine_sample_a8(&t, &s, out.data(), out.size()), 0u);
        for (size_t i = 0; i < out.size(); ++i)
          if (check[i]) {
            ++compared;
            ASSERT_LE(std::abs(int{out[i]} - int{expected[i]}), tolerance) << "sample " << i;
          }
      }
    } else if (kernel == "rules") {
      const uint32_t w = c["width"], h = c["height"];
      const std::vector<double> m = c["matrix"];
      const AffineTransform t{0, c["sampling"], m[0], m[1], m[2], m[3], m[4], m[5]};
      std::vector<uint32_t> src = words_from_hex(c["source"]), out(src.size(), 0x12345678u);
      const RasterView s = testing::raster_of(src, w, h);
      RasterView d = testing::raster_of(out, w, h);
      const MaskView none{};
      ASSERT_EQ(affine_render(&t, &s, &none, &d), 0u);
      EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
    } else if (kernel == "resample" || kernel == "geometry") {
      // The two kernels share a branch because in both the output may differ in size from the
      // source; the buffers below are sized by dw and dh.
      const uint32_t sw = c["sw"], sh = c["sh"], dw = c["dw"], dh = c["dh"];
      if (rgba) {
        std::vector<uint32_t> src = words_from_hex(c["source"]), out(size_t{dw} * dh, 0x12345678u);
        const RasterView s = testing::raster_of(src, sw, sh);
        RasterView d = testing::raster_of(out, dw, dh);
        if (kernel == "resample") {
          const ResampleMethod method = c["method"];
          ASSERT_EQ(resample(&method, &s, &d), 0u);
        } else {
          const GeometryOptions o{c["op"], c["dx"], c["dy"]};
          ASSERT_EQ(geometry_apply(&o, &s, &d), 0u);
        }
        EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
      } else {
        const std::vector<uint8_t> src = from_hex(c["source"]);
        std::vector<uint8_t> out(size_t{dw} * dh, 0xA5);
        const MaskView s = testing::mask_of(src, sw, sh);
        if (kernel == "resample") {
          const ResampleMethod method = c["method"];
          ASSERT_EQ(resample_a8(&method, &s, out.data(), out.size(), dw, dh), 0u);
          // The A8 sampler's resample is the same resampler over an A8Source.
          std::vector<uint8_t> sampled(out.size(), 0xA5);
          // The third field is the stride, equal to sw because the rows are packed. The last field
          // is the value of a uniform source and is 0 here, where real bytes are given.
          const A8Source a8{src.data(), src.size(), sw, 0};
          // This RasterView covers bytes rather than 32-bit pixels, so its length and stride count
          // bytes.
          RasterView d{sampled.data(), sampled.size(), dw, dh, dw, 0, 0, 0};
          ASSERT_EQ(a8_resample(&method, &a8, sw, sh, &d), 0u);
          // The two A8 entries are compared with each other here, so the check of `out` against
          // the reference below covers both.
          EXPECT_EQ(sampled, out);
        } else {
          const GeometryOptions o{c["op"], c["dx"], c["dy"]};
          ASSERT_EQ(geometry_apply_a8(&o, &s, out.data(), out.size(), dw, dh), 0u);
        }
        EXPECT_EQ(testing::first_difference(out, from_hex(c["expected"])), -1);
      }
    } else if (kernel == "move") {
      const uint32_t w = c["width"], h = c["height"];
      if (rgba) {
        std::vector<uint32_t> src = words_from_hex(c["source"]), out(src.size(), 0x12345678u);
        // Declared outside the if because the mask view points into it; inside, the bytes would be
        // gone before the kernel reads them. With a null selection the view stays empty and the
        // move has no mask.
        std::vector<uint8_t> selection;
        MaskView sel{};
        if (!c["selection"].is_null()) {
          selection = from_hex(c["selection"]);
          sel = testing::mask_of(selection, w, h);
        }
        const MoveOptions o{c["mode"], c["dx"], c["dy"]};
        const RasterView s = testing::raster_of(src, w, h);
        RasterView d = testing::raster_of(out, w, h);
        ASSERT_EQ(move_pixels(&o, &s, &sel, &d), 0u);
        EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
      } else {
        const std::vector<uint8_t> src = from_hex(c["source"]);
        std::vector<uint8_t> out(src.size(), 0xA5);
        const MaskView s = testing::mask_of(src, w, h);
        // A8 cases always use the A8 mode; "mode" is read only for RGBA.
        const MoveOptions o{TAVELU_MOVE_A8, c["dx"], c["dy"]};
        ASSERT_EQ(move_a8(&o, &s, out.data(), out.size()), 0u);
        EXPECT_EQ(testing::first_difference(out, from_hex(c["expected"])), -1);
      }
    } else if (kernel == "a8_sampler") {
      const uint32_t w = c["width"], h = c["height"];
      const std::string op_kind = c["op_kind"];
      std::vector<uint8_t> bytes;
      // A uniform source has no bytes, only the value in its last field. Other cases replace it
      // below with a view of `bytes`, which is declared out here so that it outlives that view.
      A8Source source{nullptr, 0, 0, c["value"]};
      if (!c["uniform"].get<bool>()) {
        bytes = from_hex(c["source"]);
        source = A8Source{bytes.data(), bytes.size(), w, 0};
      }
      if (op_kind == "bounds") {
        // The 9s are markers, so a field of the rectangle left unwritten does not pass for an
        // answer of 0.
        TrimRect r{9, 9, 9, 9};
        ASSERT_EQ(a8_content_bounds(&source, w, h, c["background"], &r), 0u);
        const std::vector<uint32_t> e = c["expected"];
        EXPECT_EQ((std::vector<uint32_t>{r.x, r.y, r.width, r.height}), e);
        // Bounds cases end here: they produce a rectangle and no plane, so the output size and
        // fill below are not read for them.
        continue;
      }
      const uint32_t dw = c["dw"], dh = c["dh"], fill = c["fill"];
      const int32_t dx = c["dx"], dy = c["dy"];
      std::vector<uint8_t> out(size_t{dw} * dh, 0xA5);
      RasterView d{out.data(), out.size(), dw, dh, dw, 0, 0, 0};
      if (op_kind == "reframe") {
        const ReframeOptions o{dx, dy, fill, 0};
        ASSERT_EQ(a8_reframe(&o, &source, w, h, &d), 0u);
      } else if (op_kind == "geometry") {
        const A8GeometryOptions o{c["op"], dx, dy, fill};
        ASSERT_EQ(a8_geometry(&o, &source, w, h, &d), 0u);
      } else {
        // Every op_kind other than bounds, reframe and geometry arrives here and is run as affine
        // sampling.
        const std::vector<double> m = c["matrix"];
        const A8AffineSampling o{c["sampling"], fill, m[0], m[1], m[2], m[3], m[4], m[5]};
        ASSERT_EQ(a8_affine_sample(&o, &source, w, h, &d), 0u);
      }
      EXPECT_EQ(testing::first_difference(out, from_hex(c["expected"])), -1) << op_kind;
    } else if (kernel == "transfer") {
      const uint32_t sw = c["sw"], sh = c["sh"], dw = c["dw"], dh = c["dh"];
      // The output starts from the destination's earlier pixels instead of a marker, because a
      // transfer works onto existing content. The comparison spans the whole destination, so
      // pixels that should have been left alone are checked too.
      std::vector<uint32_t> src = words_from_hex(c["source"]), out = words_from_hex(c["before"]);
      std::vector<uint8_t> selection;
      MaskView sel{};
      if (!c["selection"].is_null()) {
        selection = from_hex(c["selection"]);
        // The selection has the size of the source, not of the destination.
        sel = testing::mask_of(selection, sw, sh);
      }
      const TransferOptions o{c["mode"], c["x"], c["y"]};
      const RasterView s = testing::raster_of(src, sw, sh);
      RasterView d = testing::raster_of(out, dw, dh);
      ASSERT_EQ(transfer_pixels(&o, &s, &sel, &d), 0u);
      EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
    } else if (kernel == "projective") {
      const uint32_t w = c["width"], h = c["height"];
      const std::vector<double> m = c["matrix"];
      // A projective matrix has nine values against six for an affine one, and the whole-layer
      // mode is again 0.
      const ProjectiveTransform t{0, c["sampling"], {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]}};
      std::vector<uint32_t> src = words_from_hex(c["source"]), out(src.size(), 0x12345678u);
      const RasterView s = testing::raster_of(src, w, h);
      RasterView d = testing::raster_of(out, w, h);
      const MaskView none{};
      ASSERT_EQ(projective_render(&t, &s, &none, &d), 0u);
      EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
    } else if (kernel == "selected") {
      const uint32_t w = c["width"], h = c["height"];
      const std::vector<double> m = c["matrix"];
      std::vector<uint32_t> src = words_from_hex(c["source"]), out(src.size(), 0x12345678u);
      const std::vector<uint8_t> selection = from_hex(c["selection"]);
      const RasterView s = testing::raster_of(src, w, h);
      RasterView d = testing::raster_of(out, w, h);
      const MaskView sel = testing::mask_of(selection, w, h);
      // The flag decides which entry runs and also how many matrix values are read, so an affine
      // case needs only six.
      if (c["projective"].get<bool>()) {
        const ProjectiveTransform t{1, c["sampling"], {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]}};
        ASSERT_EQ(projective_render(&t, &s, &sel, &d), 0u);
      } else {
        const AffineTransform t{1, c["sampling"], m[0], m[1], m[2], m[3], m[4], m[5]};
        ASSERT_EQ(affine_render(&t, &s, &sel, &d), 0u);
      }
      EXPECT_EQ(testing::first_difference(out, words_from_hex(c["expected"])), -1);
    } else if (kernel == "projective_a8") {
      const uint32_t w = c["width"], h = c["height"];
      const std::vector<double> m = c["matrix"];
      // Mode 1 marks the A8 plane here, as in the affine A8 call.
      const ProjectiveTransform t{1, c["sampling"], {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]}};
      const std::vector<uint8_t> src = from_hex(c["source"]);
      std::vector<uint8_t> out(src.size(), 0xA5);
      const MaskView s = testing::mask_of(src, w, h);
      ASSERT_EQ(projective_sample_a8(&t, &s, out.data(), out.size()), 0u);
      EXPECT_EQ(testing::first_difference(out, from_hex(c["expected"])), -1);
    } else if (kernel == "trim") {
      const uint32_t w = c["width"], h = c["height"];
      std::vector<uint32_t> src = words_from_hex(c["source"]);
      const RasterView s = testing::raster_of(src, w, h);
      // Here "kind" goes into the options, unlike in the RGBA and A8 cases where it is a string.
      const TrimOptions o{c["kind"], c["threshold"], c["sides"]};
      TrimRect r{9, 9, 9, 9};
      ASSERT_EQ(trim_bounds(&o, &s, &r), 0u);
      const std::vector<uint32_t> e = c["expected"];
      EXPECT_EQ((std::vector<uint32_t>{r.x, r.y, r.width, r.height}), e);
    } else {
      // A kernel name with no branch stops the test, so a case added to the reference script
      // cannot go by unchecked.
      FAIL() << kernel;
    }
  }
  // The exact branches compare whole outputs and need no such minimum.
  EXPECT_GT(compared, 5000u) << "too few pixels where Pillow and the reference must agree";
}

}  // namespace
}  // namespace tavelu::painting
