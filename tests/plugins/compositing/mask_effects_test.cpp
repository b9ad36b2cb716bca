// The mask-effects object: density, invert and feather, against hand-worked
// values and a box-blur reference, and its refusals.
#include <sstream>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// GoogleTest builds a new fixture for each test, so the effects object is created and destroyed
// per test through the same compositor table, and state it keeps cannot leak from one test into
// the next.
class MaskEffectsTest : public ::testing::Test {
 protected:
  MaskEffectsTest() : effects_(library().compositor->mask_effects_create()) {}
  ~MaskEffectsTest() override { library().compositor->mask_effects_destroy(effects_); }

  // Returns the raw status, so a test can expect success or refusal. Parameters and mask are
  // passed on by address, and temporaries handed in live until the call has returned.
  std::uint32_t apply(const MaskEffectParams& params, const MaskSource& mask, std::uint32_t width,
                      std::uint32_t height, const RasterView& destination) {
    return library().compositor->mask_effects_apply(effects_, &params, &mask, width, height, &destination);
  }

  MaskEffects* effects_;
};

// A uniform mask has a null plane, zero length and zero stride, and its fill stands for every
// sample. Blurring a constant gives the same constant, so the radii 40 and 12 must not change the
// result.
TEST_F(MaskEffectsTest, UniformMasksIgnoreTheRadius) {
  struct Case {
    MaskEffectParams params;
    std::uint32_t fill;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 255, 255},    {{0, 17, 40, 0}, 255, 255},  {{0, 255, 0, 0}, 255, 255},
      {{1, 255, 0, 0}, 255, 0},    {{1, 255, 0, 0}, 100, 155},
      {{0, 200, 12, 0}, 100, 133},  // 255 - (200 * 155 + 127) / 255
  };
  ASSERT_NE(effects_, nullptr);
  for (const Case& c : cases) {
    // None of the expected values is 0x5A (90), so a byte left unwritten shows up as a mismatch.
    std::vector<std::uint8_t> out(12, 0x5A);
    const RasterView destination = view_of(out.data(), out.size(), 4, 3, 4, 1, 1);
    ASSERT_EQ(apply(c.params, MaskSource{nullptr, 0, 0, c.fill}, 6, 5, destination), TAVELU_OK);
    EXPECT_EQ(out, std::vector<std::uint8_t>(12, c.expected)) << "fill " << c.fill << " density " << c.params.density;
  }
}

TEST_F(MaskEffectsTest, PlanesWithoutFeatherApplyDensityOrInvert) {
  const std::vector<std::uint8_t> plane{0, 10, 128, 255, 60, 70, 80, 90};  // 4 x 2
  const MaskSource mask{plane.data(), plane.size(), 4, 0};
  std::vector<std::uint8_t> out(2);
  // The rectangle starts at (1, 1), so with stride 4 its first sample is plane[1 * 4 + 1], the 70.
  // Inverting gives 255 - 70 = 185 and 255 - 80 = 175.
  const RasterView destination = view_of(out.data(), 2, 2, 1, 2, 1, 1);  // reads 70, 80
  ASSERT_EQ(apply({1, 255, 0, 0}, mask, 4, 2, destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{185, 175}));
  ASSERT_EQ(apply({0, 100, 0, 0}, mask, 4, 2, destination), TAVELU_OK);
  // 255 - (100 * 185 + 127) / 255 = 182, 255 - (100 * 175 + 127) / 255 = 186
  EXPECT_EQ(out, (std::vector<std::uint8_t>{182, 186}));
  // 255 - (0 + 127) / 255 is 255 whatever the blurred value, so a radius can be given here without
  // a reference.
  ASSERT_EQ(apply({0, 0, 30, 0}, mask, 4, 2, destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{255, 255}));  // density 0 covers everything
}

TEST_F(MaskEffectsTest, FeatherMatchesTheBoxBlurReference) {
  constexpr std::uint32_t width = 29;
  constexpr std::uint32_t height = 17;
  // The last two arguments must agree with width and height, since the loop below reads 29 * 17 =
  // 493 samples.
  std::istringstream text(run_reference("mask_effects_reference.py 5 29 17"));
  std::string word;
  ASSERT_TRUE(text >> word) << "reference script did not run";
  ASSERT_EQ(word, "plane");
  std::vector<std::uint8_t> plane(width * height);
  for (auto& value : plane) {
    // Read through an int: extracting straight into a uint8_t would take one character, not a
    // number.
    int v = 0;
    text >> v;
    value = static_cast<std::uint8_t>(v);
  }
  const MaskSource mask{plane.data(), plane.size(), width, 0};
  int cases = 0;
  // Ends at the first word other than "case" or at the end of the output; the count after the loop
  // catches output that stops early.
  while (text >> word && word == "case") {
    std::uint32_t x, y, w, h, density, radius;
    text >> x >> y >> w >> h >> density >> radius >> word;
    std::vector<std::uint8_t> expected(w * h);
    for (auto& value : expected) {
      int v = 0;
      text >> v;
      value = static_cast<std::uint8_t>(v);
    }
    // A stride wider than the rectangle: the gap bytes must stay as they are.
    const std::uint32_t stride = w + 3;
    std::vector<std::uint8_t> out(stride * h, 0x5A);
    const RasterView destination = view_of(out.data(), out.size(), w, h, stride, x, y);
    ASSERT_EQ(apply({0, density, radius, 0}, mask, width, height, destination), TAVELU_OK);
    for (std::uint32_t row = 0; row < h; ++row) {
      for (std::uint32_t column = 0; column < stride; ++column) {
        // The reference is packed at w samples per row while out uses the stride. For w = 10,
        // columns 0 to 9 are compared with the reference and 10 to 12 with the fill.
        const std::uint8_t want = column < w ? expected[row * w + column] : 0x5A;
        ASSERT_EQ(out[row * stride + column], want)
            << "case " << x << "," << y << " " << w << "x" << h << " radius " << radius << " at " << column << ","
            << row;
      }
    }
    ++cases;
  }
  EXPECT_EQ(cases, 6);
}

TEST_F(MaskEffectsTest, InvalidArgumentsAreRefusedWithoutWriting) {
  const std::vector<std::uint8_t> plane(64, 9);
  const MaskSource good{plane.data(), plane.size(), 8, 0};
  GuardedBuffer target(16);
  // 4 x 4 at (2, 2) ends at 6, inside the canvas of 8; destination_past_canvas keeps the rectangle
  // and narrows the canvas to 5.
  const RasterView destination = view_of(target.data(), 16, 4, 4, 4, 2, 2);
  struct Case {
    const char* name;
    MaskEffectParams params;
    MaskSource mask;
    std::uint32_t width;
  };
  // Invert is accepted with density 255 and radius 0, as the tests above show, so the first two
  // cases each move one of these. plane_too_short offers 63 bytes where 8 * 8 = 64 are needed.
  const Case cases[] = {
      {"invert_with_radius", {1, 255, 1, 0}, good, 8},
      {"invert_with_low_density", {1, 254, 0, 0}, good, 8},
      {"mode_2", {2, 255, 0, 0}, good, 8},
      {"radius_257", {0, 255, 257, 0}, good, 8},
      {"density_256", {0, 256, 0, 0}, good, 8},
      {"reserved_set", {0, 255, 0, 1}, good, 8},
      {"plane_with_fill", {0, 255, 0, 0}, MaskSource{plane.data(), plane.size(), 8, 3}, 8},
      {"plane_too_short", {0, 255, 0, 0}, MaskSource{plane.data(), 63, 8, 0}, 8},
      {"uniform_with_stride", {0, 255, 0, 0}, MaskSource{nullptr, 0, 8, 3}, 8},
      {"destination_past_canvas", {0, 255, 0, 0}, good, 5},
      {"plane_is_destination", {0, 255, 0, 0}, MaskSource{target.data(), 64, 8, 0}, 8},
  };
  for (const Case& c : cases) {
    target.fill(0xA5);
    EXPECT_EQ(apply(c.params, c.mask, c.width, 8, destination), TAVELU_FAILED) << c.name;
    EXPECT_TRUE(target.all(0xA5)) << c.name;
  }
  target.fill(0xA5);
  EXPECT_EQ(library().compositor->mask_effects_apply(nullptr, &cases[0].params, &good, 8, 8, &destination),
            TAVELU_FAILED);
  EXPECT_TRUE(target.all(0xA5));
  // The same object still has to work after the refusals.
  const MaskEffectParams feather{0, 255, 3, 0};
  EXPECT_EQ(apply(feather, good, 8, 8, destination), TAVELU_OK);
}

TEST_F(MaskEffectsTest, ReserveChecksItsLimits) {
  const CompositorTableV1& table = *library().compositor;
  EXPECT_EQ(table.mask_effects_reserve(effects_, 4096, 4096, 256), TAVELU_OK);
  EXPECT_EQ(table.mask_effects_reserve(effects_, 0, 10, 0), TAVELU_FAILED);
  EXPECT_EQ(table.mask_effects_reserve(effects_, 10, 4097, 0), TAVELU_FAILED);
  EXPECT_EQ(table.mask_effects_reserve(effects_, 10, 10, 257), TAVELU_FAILED);
  EXPECT_EQ(table.mask_effects_reserve(nullptr, 10, 10, 1), TAVELU_FAILED);
  // There is no status to check; destroying null just has to return.
  table.mask_effects_destroy(nullptr);
}

}  // namespace
}  // namespace tavelu::compositing::testing
