// The library's kernels called directly: both instruction-set builds of the
// pixel loops give the same bits, and the kernels refuse malformed views
// without writing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "detail/fill_operation.h"
#include "detail/pixel.h"
#include "detail/pixel_edit.h"
#include "detail/pixel_kernels.h"
#include "tavelu/support/instruction_set.h"

namespace tavelu::native_paint::detail {
namespace {

// About one pixel in four gets alpha 0 with its colour bits kept, and one in four is opaque.
// Purely random alphas would hit each of these special cases only once in 256 pixels. The
// generator belongs to the caller, so successive calls give different pixels, yet the same ones in
// every run.
std::vector<std::uint32_t> random_pixels(std::mt19937& random, std::size_t count) {
  std::vector<std::uint32_t> pixels(count);
  for (std::uint32_t& p : pixels) {
    const std::uint32_t kind = random() % 4;
    p = static_cast<std::uint32_t>(random());
    if (kind == 0) p &= 0x00FFFFFF;
    if (kind == 1) p |= 0xFF000000;
  }
  return pixels;
}

// Every wider build this processor runs against the baseline one.
class InstructionSets : public ::testing::Test {
 protected:
  // Picks the builds at run time, because calling one the processor lacks would end the test with
  // an illegal instruction. With none to compare, the test is skipped rather than passed.
  void SetUp() override {
    if (__builtin_cpu_supports("avx2")) wider_.push_back(&avx2::pixel_kernels());
    if (support::has_avx512_vbmi()) wider_.push_back(&avx512::pixel_kernels());
    if (wider_.empty()) GTEST_SKIP() << "no AVX2 here";
  }
  // Runs one loop of each build on copies of the same pixels.
  template <typename Run>
  void same(const char* what, Run&& run) {
    // Seeded anew in each call, so every loop is tried on the same pixels and a failure can be
    // repeated.
    std::mt19937 random(38);
    // The short counts lie around 8 and 16, the number of 32-bit pixels in a 256-bit and a 512-bit
    // register. They cover runs with no full register, with no remainder and with one pixel too
    // many or too few. 4099 is a long run with 3 pixels left over.
    for (std::size_t count : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 1000u, 4099u}) {
      const std::vector<std::uint32_t> original = random_pixels(random, count);
      std::vector<std::uint32_t> expected = original;
      // The loops work in place, so each build gets its own copy of the original.
      run(baseline::pixel_kernels(), expected);
      for (const PixelKernels* kernels : wider_) {
        std::vector<std::uint32_t> got = original;
        run(*kernels, got);
        ASSERT_EQ(got, expected) << what << " over " << count << (kernels == wider_.front() ? " (AVX2)" : " (AVX-512)");
      }
    }
  }

 private:
  std::vector<const PixelKernels*> wider_;
};

TEST_F(InstructionSets, ColourLoops) {
  // Arbitrary entries seldom repeat their neighbour, so this table has far too many runs for the
  // special road tried further down.
  std::uint8_t table[256];
  std::mt19937 shuffle(256);
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(shuffle());
  same("invert", [](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.invert(p.data(), p.size()); });
  same("grayscale", [](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.grayscale(p.data(), p.size()); });
  // Amounts strictly between 0 and 1. 0.5 is exact in binary and the others are not, so the builds
  // must also agree in how they round.
  for (float amount : {0.5f, 0.01f, 0.999f, 0.333333f})
    same("grayscale_partial", [&](const PixelKernels& k, std::vector<std::uint32_t>& p) {
      k.grayscale_partial(p.data(), p.size(), amount);
    });
  same("channel_table",
       [&](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.channel_table(p.data(), p.size(), table); });
  // Tables of few runs of equal entries take a road of their own in the
  // wider builds: posterize's, 16 and 17 runs, and runs that go down.
  struct Runs {
    const char* name;
    std::uint32_t runs;
    bool falling;
  };
  for (const Runs& r : {Runs{"two runs", 2, false}, Runs{"four runs", 4, false}, Runs{"sixteen runs", 16, false},
                        Runs{"seventeen runs", 17, false}, Runs{"sixteen falling runs", 16, true}}) {
    std::uint8_t runs[256];
    for (std::uint32_t v = 0; v < 256; ++v) {
      // Splits the 256 values into equal or nearly equal runs. With four runs, values 64 to 127
      // form run 1 and get 255 * 1 / 3 = 85. The falling table goes down in steps of 13 and ends
      // at 255 - 13 * 15 = 60, so it does not wrap below 0.
      const std::uint32_t run = v * r.runs / 256;
      runs[v] = static_cast<std::uint8_t>(r.falling ? 255 - 13 * run : 255 * run / (r.runs - 1));
    }
    same(r.name, [&](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.channel_table(p.data(), p.size(), runs); });
  }
  for (std::uint32_t limit : {0u, 32768u, 65280u})
    same("threshold", [&](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.threshold(p.data(), p.size(), limit); });
  same("reverse", [](const PixelKernels& k, std::vector<std::uint32_t>& p) { k.reverse(p.data(), p.size()); });
  // Alphas 255, 128, 1 and 0: both ends, the middle and the faintest colour that still has weight.
  // The loops take the alpha as an argument of its own.
  for (std::uint32_t color : {0xFFFF0000u, 0x80336699u, 0x01FFFFFFu, 0x00ABCDEFu}) {
    same("fill_normal", [&](const PixelKernels& k, std::vector<std::uint32_t>& p) {
      k.fill_normal(p.data(), p.size(), color, color >> 24);
    });
    same("fill_alpha_locked", [&](const PixelKernels& k, std::vector<std::uint32_t>& p) {
      k.fill_alpha_locked(p.data(), p.size(), color, color >> 24);
    });
  }
}

// The loops replace the scalar formulas' integer divisions by exact equivalents:
// every colour alpha over every pixel alpha, for edge channel values.
TEST(PixelLoops, ColourFillsMatchTheScalarFormulasExactly) {
  // Both ends of the range with their neighbours, and the two sides of the middle, where rounding
  // is most likely to go wrong.
  const std::uint32_t channels[] = {0, 1, 2, 127, 128, 200, 254, 255};
  // 256 alphas times 8 channel values, 2048 pixels. Red, green and blue are derived differently
  // from c, so channels that change places would show.
  std::vector<std::uint32_t> backdrop;
  for (std::uint32_t a = 0; a < 256; ++a)
    for (std::uint32_t c : channels) backdrop.push_back((a << 24) | (c << 16) | ((255 - c) << 8) | (c ^ 0x55));
  // The baseline build is tested here too, since the yardstick is the scalar formula and not
  // another build. This also lets the test run without AVX2.
  std::vector<const PixelKernels*> builds = {&baseline::pixel_kernels()};
  if (__builtin_cpu_supports("avx2")) builds.push_back(&avx2::pixel_kernels());
  if (support::has_avx512_vbmi()) builds.push_back(&avx512::pixel_kernels());
  for (const PixelKernels* kernels : builds)
    for (std::uint32_t k = 0; k < 256; ++k)
      for (std::uint32_t c : channels) {
        // The channels differ here as well: k = 128 and c = 200 give red 200, green 1400 & 255 =
        // 120 and blue 55, that is 0x80C87837.
        const std::uint32_t color = (k << 24) | (c << 16) | ((c * 7) & 0xFF) << 8 | (255 - c);
        std::vector<std::uint32_t> normal = backdrop, locked = backdrop;
        kernels->fill_normal(normal.data(), normal.size(), color, k);
        kernels->fill_alpha_locked(locked.data(), locked.size(), color, k);
        for (std::size_t i = 0; i < backdrop.size(); ++i) {
          ASSERT_EQ(normal[i], lay_normal(backdrop[i], color, k)) << std::hex << backdrop[i] << " " << color;
          ASSERT_EQ(locked[i], lay_alpha_locked(backdrop[i], color, k)) << std::hex << backdrop[i] << " " << color;
        }
      }
}

TEST_F(InstructionSets, GradientRows) {
  std::mt19937 random(3838);
  std::uniform_real_distribution<float> coordinate(-300.0f, 600.0f);
  for (int trial = 0; trial < 200; ++trial) {
    GradientRow row{};
    row.x0 = coordinate(random);
    row.qy = coordinate(random);
    row.dx = coordinate(random);
    row.dy = coordinate(random);
    row.squared = row.dx * row.dx + row.dy * row.dy;
    // The floor keeps a start and an end that nearly coincide from giving a squared length of
    // zero.
    if (row.squared < 1e-6f) row.squared = 1e-6f;
    const auto start_alpha = static_cast<std::int32_t>(random() % 256);
    const auto end_alpha = static_cast<std::int32_t>(random() % 256);
    row.start_alpha = static_cast<float>(start_alpha);
    row.alpha_span = static_cast<float>(end_alpha - start_alpha);
    for (int c = 0; c < 3; ++c) {
      // A channel times its alpha is at most 255 * 255 = 65025. Such integers and their
      // differences are exact in single precision, so the row carries no rounding error into the
      // loops.
      const auto s = static_cast<std::int32_t>(random() % 256) * start_alpha;
      const auto e = static_cast<std::int32_t>(random() % 256) * end_alpha;
      row.start_premultiplied[c] = static_cast<float>(s);
      row.premultiplied_span[c] = static_cast<float>(e - s);
    }
    // Three spreads, two kinds and two lock states make 12 combinations, which 200 trials can be
    // expected to cover many times.
    row.spread = static_cast<std::uint32_t>(random() % 3);
    row.radial = random() % 2 == 0;
    row.alpha_locked = random() % 4 == 0;
    // The pixels are the same in each trial because same() reseeds, so only the row varies. Each
    // row runs over all the pixel counts.
    same("gradient_row", [&](const PixelKernels& k, std::vector<std::uint32_t>& p) {
      k.gradient_row(row, p.data(), static_cast<std::uint32_t>(p.size()));
    });
  }
}

TEST(PixelEditKernel, CheckerboardIsAnchoredToTheRegionOrigin) {
  PixelEditOperation operation;
  operation.checkerboard = true;
  operation.cell = 16;
  std::vector<std::uint32_t> pixels(4, 0);
  for (const auto& [x, first] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{16, 0xFFECB96B}, {0, 0xFF3D8EDE},
                                                                                     {32, 0xFF3D8EDE}}) {
    // A 2 x 2 view whose left edge lies at x. With cells of 16, x = 16 falls in the second square
    // and x = 32 in the third, which has the colour of the first again. The pixel's place in the
    // buffer plays no part.
    RasterView view{pixels.data(), 4, 2, 2, 2, x, 0, 0};
    ASSERT_EQ(pixel_edit_kernel(&operation, &view), 0);
    EXPECT_EQ(pixels[0], first) << x;
  }
}

TEST(PixelEditKernel, MalformedRequestsAreRefusedUntouched) {
  PixelEditOperation operation;  // invert
  // One pixel more than a 4 x 4 view needs, so the view with a count of 17 and the one shifted by
  // a byte still lie within the storage. Inverting black would change it, so a single write shows.
  std::vector<std::uint32_t> storage(17, 0xFF000000);
  const std::vector<std::uint32_t> before = storage;
  struct Case {
    const char* name;
    RasterView view;
  };
  // For a 4 x 4 view with stride 4 the count must be exactly 16: both 15 and 17 are refused. With
  // stride 5, 16 pixels do not reach the last row's end.
  const std::vector<Case> cases = {
      {"stride beyond the width", RasterView{storage.data(), 16, 4, 4, 5, 0, 0, 0}},
      {"count short of the area", RasterView{storage.data(), 15, 4, 4, 4, 0, 0, 0}},
      {"count beyond the area", RasterView{storage.data(), 17, 4, 4, 4, 0, 0, 0}},
      {"no width", RasterView{storage.data(), 0, 0, 4, 0, 0, 0, 0}},
      {"no data", RasterView{nullptr, 16, 4, 4, 4, 0, 0, 0}},
      {"misaligned data", RasterView{reinterpret_cast<std::uint8_t*>(storage.data()) + 1, 16, 4, 4, 4, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel_edit_kernel(&operation, &c.view), 1) << c.name;
    EXPECT_EQ(storage, before) << c.name;
  }
  // A view with nothing wrong in it, so that the null argument alone causes each refusal.
  RasterView good{storage.data(), 16, 4, 4, 4, 0, 0, 0};
  EXPECT_EQ(pixel_edit_kernel(nullptr, &good), 1);
  EXPECT_EQ(pixel_edit_kernel(&operation, nullptr), 1);
}

TEST(FillKernels, SamplesAndTargetsMustBeWholeSeparateLayers) {
  FillOperation operation;
  operation.mode = FillMode::flood;
  operation.flood.color = 0xFFFF0000;
  // 12 pixels are a 4 x 3 layer. The wide buffer holds three rows of stride 8, and its view counts
  // 8 + 8 + 4 = 20 pixels, so it is consistent in itself and refused for its stride.
  std::vector<std::uint32_t> target(12, 0), sample(12, 0), wide(24, 0);
  const std::vector<std::uint32_t> before = target;
  const RasterView good_target{target.data(), 12, 4, 3, 4, 0, 0, 0};
  struct Case {
    const char* name;
    RasterView sample;
    RasterView target;
  };
  const std::vector<Case> cases = {
      {"sample of another size", RasterView{sample.data(), 12, 3, 4, 3, 0, 0, 0}, good_target},
      {"sample with a stride", RasterView{wide.data(), 20, 4, 3, 8, 0, 0, 0}, good_target},
      {"sample off the origin", RasterView{sample.data(), 12, 4, 3, 4, 1, 0, 0}, good_target},
      {"target off the origin", RasterView{sample.data(), 12, 4, 3, 4, 0, 0, 0},
       RasterView{target.data(), 12, 4, 3, 4, 0, 2, 0}},
      {"sample is the target", good_target, good_target},
      {"sample overlaps the target", RasterView{target.data() + 4, 12, 4, 3, 4, 0, 0, 0}, good_target},
      {"misaligned sample",
       RasterView{reinterpret_cast<std::uint8_t*>(sample.data()) + 2, 12, 4, 3, 4, 0, 0, 0}, good_target},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sampled_fill_kernel(&operation, &c.sample, &c.target), 1) << c.name;
    // The target is compared after each case, so a kernel that painted first and refused
    // afterwards would fail.
    EXPECT_EQ(target, before) << c.name;
  }
  const RasterView good_sample{sample.data(), 12, 4, 3, 4, 0, 0, 0};
  // The counterpart to the refusals: with two proper views the same operation succeeds. The sample
  // has one colour throughout, so the flood reaches all 12 pixels.
  EXPECT_EQ(sampled_fill_kernel(&operation, &good_sample, &good_target), 0);
  EXPECT_EQ(target, std::vector<std::uint32_t>(12, 0xFFFF0000));

  // The seed must lie inside the target, a selection must fit it.
  target.assign(12, 0);
  // The columns are 0 to 3, so 4 is the first one outside.
  operation.flood.seed_x = 4;
  EXPECT_EQ(fill_kernel(&operation, &good_target), 1);
  // Made valid again, so that the next refusal can only come from the selection.
  operation.flood.seed_x = 0;
  std::vector<std::uint8_t> plane(12, 255);
  // One byte short of the 12 that a 4 x 3 plane needs.
  operation.flood.selection = MaskView{plane.data(), 11, 4, 3, 4, 0};
  EXPECT_EQ(fill_kernel(&operation, &good_target), 1);
  operation.flood.selection = MaskView{plane.data(), 12, 4, 3, 4, 0};
  // The selection fits now, which leaves the pairing of behind with locked alpha as the reason to
  // refuse.
  operation.flood.behind = true;
  operation.alpha_locked = true;
  EXPECT_EQ(fill_kernel(&operation, &good_target), 1);
  // One comparison covers the three refusals since the target was reset.
  EXPECT_EQ(target, before);
  EXPECT_EQ(fill_kernel(nullptr, &good_target), 1);
}

}  // namespace
}  // namespace tavelu::native_paint::detail
