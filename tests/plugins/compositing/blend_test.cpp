// Blend modes against a float reference of the compositing formulas, and at
// the exact values the compositor's definition fixes.
#include <cmath>
#include <sstream>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// Renders small layer stacks through the library's compositor and compares the output words with a
// reference script's results and with constants worked by hand. A pixel is one 32-bit word: alpha
// in the top byte, then red, green and blue. For the reference runs, load_reference turns the
// script's text into one list of pairs per blend mode, and composite_pairs renders such a list as
// a single row, so pixel i of the output answers pair i. The BlendModes test does this for 26
// modes, once through the plain layer stack and once through a step program. The later tests each
// fix one rule on a handful of pixels.
struct ReferencePair {
  std::uint32_t backdrop;
  std::uint32_t source;
  double expected[4];  // alpha, red, green, blue on the 0..255 scale
  std::uint32_t exact;  // the integer definition's word
};

// Passes a constant first argument, so calls differ only in pair count, opacity and the opaque
// flag. The result is indexed by mode number. Script output that holds no parsable line leaves all
// 26 lists empty without an error here, so the caller has to check a list's size before relying on
// it.
std::vector<std::vector<ReferencePair>> load_reference(std::uint32_t per_mode, std::uint32_t opacity,
                                                       bool opaque_backdrops) {
  const std::string text = run_reference("blend_reference.py 20261231 " + std::to_string(per_mode) + " " +
                                         std::to_string(opacity) + (opaque_backdrops ? " opaque" : ""));
  std::vector<std::vector<ReferencePair>> by_mode(26);
  std::istringstream lines(text);
  std::uint32_t mode = 0;
  std::string backdrop;
  std::string source;
  std::string exact;
  // One pair is reused for every line. That works because each field is overwritten before
  // push_back copies it.
  ReferencePair pair{};
  // Reading stops at the first line that does not fit this pattern. The mode is read as a decimal
  // number, but the three pixel words go into strings first because they are hexadecimal and the
  // stream reads decimal.
  while (lines >> mode >> backdrop >> source >> pair.expected[0] >> pair.expected[1] >> pair.expected[2] >>
         pair.expected[3] >> exact) {
    pair.backdrop = static_cast<std::uint32_t>(std::stoul(backdrop, nullptr, 16));
    pair.source = static_cast<std::uint32_t>(std::stoul(source, nullptr, 16));
    pair.exact = static_cast<std::uint32_t>(std::stoul(exact, nullptr, 16));
    // at() throws for a mode above 25, where plain indexing would write outside the vector.
    by_mode.at(mode).push_back(pair);
  }
  return by_mode;
}

// Renders backdrop/source pairs as a two-layer stack on an n x 1 canvas,
// through the stack path or through a step program.
std::vector<std::uint32_t> composite_pairs(const std::vector<ReferencePair>& pairs, std::uint32_t mode,
                                           std::uint32_t opacity, bool with_steps) {
  // Both layers are filled in the order of the pairs, which lets the caller match output and
  // expectation by index.
  std::vector<std::uint32_t> backdrops;
  std::vector<std::uint32_t> sources;
  for (const auto& pair : pairs) {
    backdrops.push_back(pair.backdrop);
    sources.push_back(pair.source);
  }
  const auto width = static_cast<std::uint32_t>(pairs.size());
  // The opacity under test sits on the source layer in both paths. The blend step below therefore
  // carries 1.0f; putting the opacity there as well would apply it twice.
  const CompositeLayer layers[2] = {layer_of(backdrops), layer_of(sources, mode, opacity)};
  const CompositeStep steps[3] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_LAYER, 1),
                                  step(TAVELU_STEP_BLEND, 0, 1, mode, 1.0f)};
  // The fill makes a pixel the render never wrote stand out, where a zero could pass for
  // transparent black.
  std::vector<std::uint32_t> out(width, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), out.size(), width, 1, width);
  // A null step list with count 0 selects the stack path; otherwise the three steps drive the
  // render.
  const std::uint32_t status =
      library().compositor->render(with_steps ? steps : nullptr, with_steps ? 3 : 0, layers, 2, width, 1, &destination);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void. After a failed render the buffer is still returned and compared.
  EXPECT_EQ(status, TAVELU_OK);
  return out;
}

// The opacity goes both to the reference script and to the rendered source layer, so the two sides
// describe the same blend. The name ends up in the test's name.
struct ReferenceRun {
  const char* name;
  std::uint32_t opacity;
  bool opaque_backdrops;
};

class BlendModes : public ::testing::TestWithParam<ReferenceRun> {};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ReferenceRun. Without it, failures would show the parameter as raw bytes.
void PrintTo(const ReferenceRun& c, std::ostream* os) { *os << c.name; }

// Mixed backdrops and all-opaque backdrops (whose spans take a shorter
// road), with the source layer at full and at partial opacity.
TEST_P(BlendModes, AgreeWithFloatReferenceWithinRounding) {
  const auto by_mode = load_reference(1500, GetParam().opacity, GetParam().opaque_backdrops);
  // Checked before the loops because empty lists would leave the pixel loop nothing to compare.
  ASSERT_EQ(by_mode[25].size(), 1500u) << "reference script did not run";
  for (std::uint32_t mode = 0; mode < 26; ++mode) {
    for (const bool with_steps : {false, true}) {
      const auto& pairs = by_mode[mode];
      const auto out = composite_pairs(pairs, mode, GetParam().opacity, with_steps);
      int failures = 0;
      // Stops after five bad pixels for each mode and path, so a broken mode does not flood the
      // log with 1500 reports.
      for (std::size_t index = 0; index < pairs.size() && failures < 5; ++index) {
        const ReferencePair& pair = pairs[index];
        const std::uint32_t got = out[index];
        SCOPED_TRACE(::testing::Message() << "mode " << mode << (with_steps ? " steps" : " stack") << std::hex
                                          << " backdrop " << pair.backdrop << " source " << pair.source
                                          << " got " << got);
        // The result alpha sets the colour tolerance: 255 allows about 2.5 steps, 1 allows 130. At
        // 0 the floating-point division gives infinity, so the colours pass and only the alpha
        // check and the exact word decide.
        const double alpha = got >> 24;
        // A transparent source keeps the backdrop word and a transparent
        // backdrop gives the source word (the exact word checks those).
        // Integer alpha is within half a step of the float alpha; colours
        // differ by the rounding of F and of the final division, plus the
        // relative error of dividing by an integer alpha.
        const double colour_tolerance = 2.0 + 128.0 / alpha;
        // Same order as ReferencePair::expected, so one index serves both arrays.
        const double channels[4] = {alpha, static_cast<double>((got >> 16) & 255), static_cast<double>((got >> 8) & 255),
                                    static_cast<double>(got & 255)};
        bool ok = std::fabs(channels[0] - pair.expected[0]) <= 1.0;
        for (int channel = 1; channel < 4; ++channel) {
          ok = ok && std::fabs(channels[channel] - pair.expected[channel]) <= colour_tolerance;
        }
        // And bit for bit the integer definition.
        ok = ok && got == pair.exact;
        failures += !ok;
        // Reported apart from the check below: if only that one fails, the word matches the
        // integer definition but the definition has strayed from the float formulas.
        EXPECT_EQ(got, pair.exact);
        EXPECT_TRUE(ok) << "expected " << pair.expected[0] << " " << pair.expected[1] << " " << pair.expected[2]
                        << " " << pair.expected[3];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backdrops, BlendModes,
                         ::testing::Values(ReferenceRun{"mixed", 255, false}, ReferenceRun{"opaque", 255, true},
                                           ReferenceRun{"mixed_opacity_200", 200, false},
                                           ReferenceRun{"opaque_opacity_93", 93, true}),
                         [](const ::testing::TestParamInfo<ReferenceRun>& case_info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique within the suite.
                           return std::string(case_info.param.name);
                         });

struct ExactCase {
  const char* name;
  std::uint32_t mode;
  std::uint32_t backdrop;
  std::uint32_t source;
  std::uint32_t expected;
};

// Expects 0..255; a larger value would spill into the neighbouring channel. grey(128) is
// 0xFF808080.
constexpr std::uint32_t grey(std::uint32_t value) { return 0xFF000000u | value << 16 | value << 8 | value; }

class ExactBlend : public ::testing::TestWithParam<ExactCase> {};
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ExactBlend, GivesTheHandWorkedBytes) {
  const ExactCase& c = GetParam();
  const std::vector<std::uint32_t> backdrop{c.backdrop};
  const std::vector<std::uint32_t> source{c.source};
  const CompositeLayer layers[2] = {layer_of(backdrop), layer_of(source, c.mode)};
  std::uint32_t out = 0;
  const RasterView destination = view_of(&out, 1, 1, 1, 1);
  ASSERT_EQ(library().compositor->render(nullptr, 0, layers, 2, 1, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, c.expected) << std::hex << out;
}

// Multiply gives 128 * 128 / 255 = 64.25, so 64; screen gives 256 - 64.25 = 191.75, so 192;
// exclusion gives 256 - 128.5 = 127.5 (just under), so 127. Dodge of 64 by 64 is 64 * 255 / 191 =
// 85.4, or 0x55. Both hard mix cases have channels summing to 255 yet differ, so the sum alone
// cannot decide. The darker and lighter ties are in the plain channel sum, 16 + 32 + 48 either
// way; a weighted luma would separate the two colours.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, ExactBlend,
    ::testing::Values(
        ExactCase{"multiply_half", TAVELU_BLEND_MULTIPLY, grey(128), grey(128), grey(64)},
        ExactCase{"screen_half", TAVELU_BLEND_SCREEN, grey(128), grey(128), grey(192)},
        ExactCase{"overlay_half", TAVELU_BLEND_OVERLAY, grey(128), grey(128), grey(128)},
        ExactCase{"hard_light_half", TAVELU_BLEND_HARD_LIGHT, grey(128), grey(128), grey(128)},
        ExactCase{"hard_light_127_over_128", TAVELU_BLEND_HARD_LIGHT, grey(128), grey(127), grey(127)},
        ExactCase{"exclusion_half", TAVELU_BLEND_EXCLUSION, grey(128), grey(128), grey(127)},
        ExactCase{"normal_white_half_alpha_over_black", TAVELU_BLEND_NORMAL, 0xFF000000u, 0x80FFFFFFu, grey(128)},
        ExactCase{"soft_light_white_over_128", TAVELU_BLEND_SOFT_LIGHT, grey(128), grey(255), grey(181)},
        ExactCase{"soft_light_black_over_128", TAVELU_BLEND_SOFT_LIGHT, grey(128), grey(0), grey(64)},
        ExactCase{"color_red_over_grey", TAVELU_BLEND_COLOR, grey(128), 0xFFFF0000u, 0xFFFF4A4Au},
        ExactCase{"hard_mix_backdrop_0_source_255", TAVELU_BLEND_HARD_MIX, grey(0), grey(255), grey(0)},
        ExactCase{"hard_mix_backdrop_255_source_0", TAVELU_BLEND_HARD_MIX, grey(255), grey(0), grey(255)},
        ExactCase{"darker_color_tie_keeps_backdrop", TAVELU_BLEND_DARKER_COLOR, 0xFF102030u, 0xFF302010u,
                  0xFF102030u},
        ExactCase{"lighter_color_tie_keeps_backdrop", TAVELU_BLEND_LIGHTER_COLOR, 0xFF102030u, 0xFF302010u,
                  0xFF102030u},
        ExactCase{"divide_by_zero_channel", TAVELU_BLEND_DIVIDE, 0xFF404040u, 0xFF008080u, 0xFFFF8080u},
        ExactCase{"color_dodge_backdrop_zero", TAVELU_BLEND_COLOR_DODGE, 0xFF004040u, 0xFFFF4040u, 0xFF005555u},
        ExactCase{"transparent_source_keeps_backdrop_bits", TAVELU_BLEND_MULTIPLY, 0x7F123456u, 0x00FFFFFFu,
                  0x7F123456u},
        ExactCase{"transparent_backdrop_gives_source", TAVELU_BLEND_SCREEN, 0x00ABCDEFu, 0x40123456u, 0x40123456u}),
    [](const ::testing::TestParamInfo<ExactCase>& case_info) { return std::string(case_info.param.name); });

// The second layer is opaque white and switched off by its last argument; if it took part, every
// pixel would be white. The third pixel shows that alpha 0 drops the colour bits, the fourth that
// alpha 1 keeps them.
TEST(Compositor, SingleLayerIsReproducedExceptTransparentPixels) {
  const std::vector<std::uint32_t> pixels{0xFF112233u, 0x80445566u, 0x00778899u, 0x01ABCDEFu};
  const std::vector<std::uint32_t> hidden{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const CompositeLayer layers[2] = {layer_of(pixels), layer_of(hidden, 0, 255, 0)};
  std::vector<std::uint32_t> out(4, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), 4, 4, 1, 4);
  ASSERT_EQ(library().compositor->render(nullptr, 0, layers, 2, 4, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF112233u, 0x80445566u, 0u, 0x01ABCDEFu}));
}

// 1 * 254 / 255 rounds down to 0, which clears the whole word, colour included. 255 * 254 / 255 is
// exactly 254, or 0xFE.
TEST(Compositor, OpacityRoundsAlphaDown) {
  const std::vector<std::uint32_t> pixels{0x01FFFFFFu, 0xFF102030u};
  const CompositeLayer layers[1] = {layer_of(pixels, 0, 254)};
  std::vector<std::uint32_t> out(2, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), 2, 2, 1, 2);
  ASSERT_EQ(library().compositor->render(nullptr, 0, layers, 1, 2, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0u, 0xFE102030u}));
}

// 0.5 * 255 is 127.5 and must go up to 128; cutting it off would give alpha 0x7F.
TEST(Compositor, BlendStepOpacityHalfScalesAlphaBy128) {
  const std::vector<std::uint32_t> backdrop{0u};
  const std::vector<std::uint32_t> source{0xFF204060u};
  const CompositeLayer layers[2] = {layer_of(backdrop), layer_of(source)};
  const CompositeStep steps[3] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_LAYER, 1),
                                  step(TAVELU_STEP_BLEND, 0, 1, TAVELU_BLEND_NORMAL, 0.5f)};
  std::uint32_t out = 0;
  const RasterView destination = view_of(&out, 1, 1, 1, 1);
  ASSERT_EQ(library().compositor->render(steps, 3, layers, 2, 1, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, 0x80204060u);  // 255 * 128 / 255 over a transparent backdrop
}

// The last step is the result, so the opaque white of step 0 must not show. The zeros have to be
// written, since the buffer starts out filled with another value.
TEST(Compositor, TransparentLastStepClearsTheDestination) {
  const std::vector<std::uint32_t> pixels(4, 0xFFFFFFFFu);
  const CompositeLayer layers[1] = {layer_of(pixels)};
  const CompositeStep steps[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_TRANSPARENT)};
  std::vector<std::uint32_t> out(4, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), 4, 2, 2, 2);
  ASSERT_EQ(library().compositor->render(steps, 2, layers, 1, 2, 2, &destination), TAVELU_OK);
  EXPECT_EQ(out, std::vector<std::uint32_t>(4, 0u));
}

TEST(Compositor, DestinationRectangleReadsItsCanvasPlaceAndKeepsStrideGaps) {
  // 4 x 3 canvas, destination 2 x 2 at (1, 1) with stride 3.
  std::vector<std::uint32_t> pixels(12);
  // The low byte holds y * 4 + x, so each output word tells which canvas pixel it came from.
  for (std::uint32_t index = 0; index < 12; ++index) pixels[index] = 0xFF000000u | index;
  const CompositeLayer layers[1] = {layer_of(pixels)};
  // Five words are enough: one stride of 3 plus a last row of 2, with no gap after it.
  std::vector<std::uint32_t> out(5, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), 5, 2, 2, 3, 1, 1);
  ASSERT_EQ(library().compositor->render(nullptr, 0, layers, 1, 4, 3, &destination), TAVELU_OK);
  // Canvas row 1 gives 1 * 4 + 1 = 5 and 6, row 2 gives 9 and 10. The third word is the stride gap
  // and keeps its fill.
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF000005u, 0xFF000006u, 0xDEADBEEFu, 0xFF000009u, 0xFF00000Au}));
}

TEST(Compositor, FiltersFollowTheirFormulas) {
  struct FilterCase {
    std::uint32_t kind;
    float amount;
    std::uint32_t expected;
  };
  // Pixel (200, 100, 50): luma = (54*200 + 183*100 + 19*50) / 256 = 117.36...
  const FilterCase cases[] = {
      {TAVELU_FILTER_INVERT, 1.0f, 0xFF379BCDu},     // 255 - C
      {TAVELU_FILTER_INVERT, 0.5f, 0xFF808080u},     // every channel lands on 127.5, rounded up
      {TAVELU_FILTER_GRAYSCALE, 1.0f, 0xFF757575u},  // round(117.36) = 117
      {TAVELU_FILTER_BRIGHTNESS, 0.5f, 0xFFFFE4B2u},  // +127.5: 327.5 clamps, 227.5 -> 228, 177.5 -> 178
      {TAVELU_FILTER_CONTRAST, -1.0f, 0xFF808080u},  // 0 * (C - 127.5) + 127.5 -> 128
      {TAVELU_FILTER_SATURATION, -1.0f, 0xFF757575u},
  };
  for (const FilterCase& c : cases) {
    const std::vector<std::uint32_t> pixels{0xFFC86432u};
    const CompositeLayer layers[1] = {layer_of(pixels)};
    // The filter kind and amount travel in the arguments that hold mode and opacity in a blend
    // step.
    const CompositeStep steps[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_FILTER, 0, 0, c.kind, c.amount)};
    std::uint32_t out = 0;
    const RasterView destination = view_of(&out, 1, 1, 1, 1);
    ASSERT_EQ(library().compositor->render(steps, 2, layers, 1, 1, 1, &destination), TAVELU_OK);
    EXPECT_EQ(out, c.expected) << "filter " << c.kind << std::hex << " got " << out;
  }
}

}  // namespace
}  // namespace tavelu::compositing::testing
