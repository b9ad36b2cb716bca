// The step engine with masks: coverage steps, masked mixing, and agreement
// with the plain entry for programs without mask kinds.
#include <random>

#include "library.h"

namespace tavelu::compositing::testing {
namespace {

// Each test builds a short program of steps, runs it over small layers through the entries that
// library() has bound, and compares the destination words exactly. A step that combines others
// names them in a, b and c by their index in the program, while a layer or mask step names an
// entry of the array passed beside it. Two tests run one picture along two routes and need equal
// words, with planes drawn from fixed seeds so that a failure repeats. The mask cases compare
// single pixels with words worked out by hand.
std::vector<std::uint32_t> random_plane(std::uint32_t pixels, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> plane(pixels);
  for (auto& pixel : plane) pixel = static_cast<std::uint32_t>(random());
  return plane;
}

// Both entries get the same steps and layers, and the mask handed to render_masked is read by no
// step, so only the entry differs. A width of 67 is a multiple of neither 4 nor 8, so a row cannot
// be covered by whole groups of those sizes.
TEST(Engine, PlainProgramsGiveTheSameDestinationAsRender) {
  constexpr std::uint32_t width = 67;
  constexpr std::uint32_t height = 5;
  const auto a = random_plane(width * height, 1);
  const auto b = random_plane(width * height, 2);
  const auto c = random_plane(width * height, 3);
  const CompositeLayer layers[3] = {layer_of(a), layer_of(b, 0, 200), layer_of(c, 0, 255)};
  const std::vector<std::uint8_t> plane(width * height, 77);
  const MaskSource masks[1] = {{plane.data(), plane.size(), width, 0}};
  // Step 1 is read twice, by the filter at step 2 and again by the luminosity blend at step 6, so
  // filtering it must not overwrite the value the later step needs.
  const CompositeStep steps[] = {
      step(TAVELU_STEP_LAYER, 0),
      step(TAVELU_STEP_LAYER, 1),
      step(TAVELU_STEP_FILTER, 1, 0, TAVELU_FILTER_CONTRAST, 0.3f),
      step(TAVELU_STEP_BLEND, 0, 2, TAVELU_BLEND_OVERLAY, 0.8f),
      step(TAVELU_STEP_LAYER, 2),
      step(TAVELU_STEP_MIX, 3, 4, 0, 0.25f),
      step(TAVELU_STEP_BLEND, 5, 1, TAVELU_BLEND_LUMINOSITY, 1.0f),
      step(TAVELU_STEP_OUTPUT, 6),
  };
  std::vector<std::uint32_t> plain(width * height);
  std::vector<std::uint32_t> masked(width * height);
  const RasterView plain_view = view_of(plain.data(), plain.size(), width, height, width);
  const RasterView masked_view = view_of(masked.data(), masked.size(), width, height, width);
  // The counts 8 and 3 are the lengths of steps and layers written out; adding a step or a layer
  // means changing them in both calls.
  ASSERT_EQ(library().compositor->render(steps, 8, layers, 3, width, height, &plain_view), TAVELU_OK);
  ASSERT_EQ(library().compositor->render_masked(steps, 8, layers, 3, masks, 1, width, height, &masked_view), TAVELU_OK);
  EXPECT_EQ(plain, masked);
}

// One pixel of each layer, one coverage for the mask, and the step under test. The expected word
// is alpha, red, green and blue from the high byte down.
struct MaskCase {
  const char* name;
  std::uint32_t pixel_a;
  std::uint32_t pixel_b;
  std::uint32_t coverage;
  // Runs as step 3, so its operands 0, 1 and 2 mean pixel_a, pixel_b and the mask.
  CompositeStep last;
  std::uint32_t expected;
};

class MaskSteps : public ::testing::TestWithParam<MaskCase> {};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaskCase; without it a failing case would be printed as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

TEST_P(MaskSteps, ApplyTheirCoverage) {
  const MaskCase& c = GetParam();
  const std::vector<std::uint32_t> a{c.pixel_a};
  const std::vector<std::uint32_t> b{c.pixel_b};
  const CompositeLayer layers[2] = {layer_of(a), layer_of(b)};
  // With a null plane the fourth field is the coverage of every pixel; with a plane, as in the
  // tests around this one, the coverage comes from its bytes.
  const MaskSource masks[1] = {{nullptr, 0, 0, c.coverage}};
  // There is no output step here: the value of the last step is what reaches the destination.
  const CompositeStep steps[4] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_LAYER, 1),
                                  step(TAVELU_STEP_MASK_SOURCE, 0), c.last};
  // No case expects this word, so a pixel that was never written fails the comparison.
  std::uint32_t out = 0xDEADBEEFu;
  const RasterView destination = view_of(&out, 1, 1, 1, 1);
  ASSERT_EQ(library().compositor->render_masked(steps, 4, layers, 2, masks, 1, 1, 1, &destination), TAVELU_OK);
  EXPECT_EQ(out, c.expected) << std::hex << out;
}

INSTANTIATE_TEST_SUITE_P(
    Coverage, MaskSteps,
    ::testing::Values(
        MaskCase{"apply_mask_coverage_0", 0xFF123456u, 0, 0, step(TAVELU_STEP_APPLY_MASK, 0, 2, 0, 1.0f), 0u},
        MaskCase{"apply_mask_full", 0x01123456u, 0, 255, step(TAVELU_STEP_APPLY_MASK, 0, 2, 0, 1.0f), 0x01123456u},
        // k = (128 * 255 + 127) / 255 = 128; alpha 200 * 128 / 255 = 100
        MaskCase{"apply_mask_half", 0xC8123456u, 0, 128, step(TAVELU_STEP_APPLY_MASK, 0, 2, 0, 1.0f), 0x64123456u},
        // alpha 1 x k 254 = 254 < 255 drops the pixel
        MaskCase{"apply_mask_drops_faint", 0x01123456u, 0, 254, step(TAVELU_STEP_APPLY_MASK, 0, 2, 0, 1.0f), 0u},
        MaskCase{"masked_mix_none", 0xFFFF0000u, 0xFF0000FFu, 0, step(TAVELU_STEP_MASKED_MIX, 0, 1, 2, 1.0f),
                 0xFFFF0000u},
        MaskCase{"masked_mix_full", 0xFFFF0000u, 0xFF0000FFu, 255, step(TAVELU_STEP_MASKED_MIX, 0, 1, 2, 1.0f),
                 0xFF0000FFu},
        // weight 128: red (255 * 32385 + 32512) / 65025 = 127, blue 128
        MaskCase{"masked_mix_half", 0xFFFF0000u, 0xFF0000FFu, 128, step(TAVELU_STEP_MASKED_MIX, 0, 1, 2, 1.0f),
                 0xFF7F0080u},
        // coverage 255 at opacity 0.5 (t = 128) gives weight 128 as well
        MaskCase{"masked_mix_opacity", 0xFFFF0000u, 0xFF0000FFu, 255, step(TAVELU_STEP_MASKED_MIX, 0, 1, 2, 0.5f),
                 0xFF7F0080u},
        // wp + wq + 127 < 255: both nearly transparent
        MaskCase{"masked_mix_vanishes", 0u, 0x01FFFFFFu, 100, step(TAVELU_STEP_MASKED_MIX, 0, 1, 2, 1.0f), 0u}),
    [](const ::testing::TestParamInfo<MaskCase>& case_info) { return std::string(case_info.param.name); });

// The same program with every layer copied out by an identity step (a mix
// of weight 0 of the layer with itself) before anything reads it, so the
// engine cannot read a layer in place or fold its scales.
std::vector<CompositeStep> with_layers_copied(const std::vector<CompositeStep>& steps) {
  std::vector<CompositeStep> out;
  // Maps an index in the old program to the index that now holds its value. For layer, layer,
  // blend(0, 1) the new program is layer, mix(0, 0), layer, mix(2, 2), blend(1, 3), and moved ends
  // as 1, 3, 4.
  std::vector<std::uint32_t> moved(steps.size());
  for (std::uint32_t i = 0; i < steps.size(); ++i) {
    CompositeStep copy = steps[i];
    const std::uint32_t kind = copy.kind;
    // For these kinds a is an index into the layers or masks, or unused, so remapping it as a step
    // would pick the wrong source.
    if (kind != TAVELU_STEP_LAYER && kind != TAVELU_STEP_MASK_SOURCE && kind != TAVELU_STEP_TRANSPARENT) {
      // Operands name earlier steps, so their entries in moved are already final when they are
      // looked up here.
      copy.a = moved[copy.a];
      if (kind == TAVELU_STEP_BLEND || kind == TAVELU_STEP_MIX || kind == TAVELU_STEP_APPLY_MASK ||
          kind == TAVELU_STEP_MASKED_MIX)
        copy.b = moved[copy.b];
      // Only a masked mix has a step in c. In a blend the same field holds the mode and must pass
      // through unchanged.
      if (kind == TAVELU_STEP_MASKED_MIX) copy.c = moved[copy.c];
    }
    out.push_back(copy);
    moved[i] = static_cast<std::uint32_t>(out.size() - 1);
    if (kind == TAVELU_STEP_LAYER) {
      out.push_back(step(TAVELU_STEP_MIX, moved[i], moved[i], 0, 0.0f));
      // Later steps now find the copy, and the mix just added is the only reader of the layer step
      // itself.
      moved[i] = static_cast<std::uint32_t>(out.size() - 1);
    }
  }
  return out;
}

// Layers read in place, with their opacity folded into a blend's or a
// uniform mask's scale, and the normal blend over transparent black taken
// as the scaled source, give the words of the same program whose layers and
// coverage are first copied out, for every opacity shape that folds and
// some that must not.
TEST(Engine, LayersReadInPlaceGiveTheWordsOfLayersCopiedOut) {
  constexpr std::uint32_t width = 67;
  constexpr std::uint32_t height = 5;
  constexpr std::uint32_t pixels = width * height;
  const auto a = random_plane(pixels, 11);
  const auto b = random_plane(pixels, 12);
  const auto c = random_plane(pixels, 13);
  // The opacity and visibility apply to layer b, the coverage and mask opacity to the mask laid
  // over it, and the mode and blend value to the blends at steps 6 and 8.
  struct Case {
    const char* name;
    std::uint32_t opacity_b;
    std::uint32_t visible_b;
    float blend_value;
    std::uint32_t mode;
    std::uint32_t coverage;
    float mask_opacity;
  };
  const Case cases[] = {
      {"full layer, full blend", 255, 1, 1.0f, TAVELU_BLEND_NORMAL, 255, 1.0f},
      {"partial layer, full blend", 200, 1, 1.0f, TAVELU_BLEND_NORMAL, 255, 1.0f},
      {"full layer, partial blend", 255, 1, 0.6f, TAVELU_BLEND_MULTIPLY, 255, 1.0f},
      {"partial layer, partial blend (not folded)", 200, 1, 0.6f, TAVELU_BLEND_NORMAL, 255, 1.0f},
      {"hidden layer", 200, 0, 1.0f, TAVELU_BLEND_LUMINOSITY, 255, 1.0f},
      {"partial mask over a full layer", 255, 1, 1.0f, TAVELU_BLEND_NORMAL, 130, 0.7f},
      {"partial mask over a partial layer (not folded)", 190, 1, 1.0f, TAVELU_BLEND_SCREEN, 130, 1.0f},
      {"clear mask", 190, 1, 1.0f, TAVELU_BLEND_NORMAL, 0, 1.0f},
  };
  for (const Case& kind : cases) {
    SCOPED_TRACE(kind.name);
    const CompositeLayer layers[3] = {layer_of(a, 0, 170), layer_of(b, 0, kind.opacity_b, kind.visible_b),
                                      layer_of(c, 0, 255)};
    // Layer b at step 3 is read both through the mask at step 5 and directly at step 9, so a scale
    // folded in for one reader must not show in the other. Step 2 blends layer a, at opacity 170,
    // over transparent black in every case.
    const std::vector<CompositeStep> steps = {
        step(TAVELU_STEP_TRANSPARENT),
        step(TAVELU_STEP_LAYER, 0),
        step(TAVELU_STEP_BLEND, 0, 1, TAVELU_BLEND_NORMAL, 1.0f),
        step(TAVELU_STEP_LAYER, 1),
        step(TAVELU_STEP_MASK_SOURCE, 0),
        step(TAVELU_STEP_APPLY_MASK, 3, 4, 0, kind.mask_opacity),
        step(TAVELU_STEP_BLEND, 2, 5, kind.mode, kind.blend_value),
        step(TAVELU_STEP_LAYER, 2),
        step(TAVELU_STEP_BLEND, 6, 7, kind.mode, kind.blend_value),
        step(TAVELU_STEP_BLEND, 0, 3, TAVELU_BLEND_SCREEN, 1.0f),
        step(TAVELU_STEP_MIX, 8, 9, 0, 0.3f),
        step(TAVELU_STEP_OUTPUT, 10),
    };
    const std::vector<CompositeStep> copied = with_layers_copied(steps);
    const std::vector<std::uint8_t> plane(pixels, static_cast<std::uint8_t>(kind.coverage));
    // The direct run gets its coverage as one number and the copied run as a plane filled with
    // that number, so the two forms of a mask are compared as well.
    const MaskSource uniform[1] = {{nullptr, 0, 0, kind.coverage}};
    const MaskSource planar[1] = {{plane.data(), plane.size(), width, 0}};
    std::vector<std::uint32_t> in_place(pixels, 0xDEADBEEFu);
    std::vector<std::uint32_t> expected(pixels, 0xDEADBEEFu);
    const RasterView in_place_view = view_of(in_place.data(), pixels, width, height, width);
    const RasterView expected_view = view_of(expected.data(), pixels, width, height, width);
    ASSERT_EQ(library().compositor->render_masked(steps.data(), static_cast<std::uint32_t>(steps.size()), layers, 3,
                                                  uniform, 1, width, height, &in_place_view),
              TAVELU_OK);
    ASSERT_EQ(library().compositor->render_masked(copied.data(), static_cast<std::uint32_t>(copied.size()), layers,
                                                  3, planar, 1, width, height, &expected_view),
              TAVELU_OK);
    EXPECT_EQ(in_place, expected);
  }
}

TEST(Engine, MaskPlanesAreReadAtTheDestinationsCanvasPlace) {
  // 5 x 3 canvas, mask stride 7; destination 2 x 2 at (2, 1).
  const std::vector<std::uint32_t> pixels(15, 0xFF204060u);
  // Two full strides and the five bytes of the last row, 19 in all: the last row carries no
  // padding, and a read beyond its canvas width would leave the plane.
  std::vector<std::uint8_t> plane(7 * 2 + 5, 0);
  // Canvas pixel (x, y) is byte y * 7 + x, so the destination covers bytes 9, 10, 16 and 17.
  // Counting from the destination's own corner would read 0, 1, 7 and 8, and using the canvas
  // width as stride 7, 8, 12 and 13; both find only zeros and fail.
  plane[1 * 7 + 2] = 255;
  plane[1 * 7 + 3] = 0;
  plane[2 * 7 + 2] = 255;
  plane[2 * 7 + 3] = 255;
  const CompositeLayer layers[1] = {layer_of(pixels)};
  const MaskSource masks[1] = {{plane.data(), plane.size(), 7, 0}};
  const CompositeStep steps[3] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_MASK_SOURCE, 0),
                                  step(TAVELU_STEP_APPLY_MASK, 0, 1, 0, 1.0f)};
  std::vector<std::uint32_t> out(4, 0xDEADBEEFu);
  const RasterView destination = view_of(out.data(), 4, 2, 2, 2, 2, 1);
  ASSERT_EQ(library().compositor->render_masked(steps, 3, layers, 1, masks, 1, 5, 3, &destination), TAVELU_OK);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFF204060u, 0u, 0xFF204060u, 0xFF204060u}));
}

TEST(Engine, StepsTheOutputDoesNotReadChangeNothing) {
  const auto a = random_plane(64, 9);
  const CompositeLayer layers[1] = {layer_of(a)};
  const HslAdjustment record{90.0, 50.0, 0.0};
  // Step 2 reads the layer at step 0 and passes over the HSL step. The adjustment has a nonzero
  // hue and saturation, so its effect would show if it reached the output.
  const CompositeStep with_dangling[3] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_HSL, 0, 0, 0, 1.0f),
                                          step(TAVELU_STEP_FILTER, 0, 0, TAVELU_FILTER_INVERT, 1.0f)};
  const CompositeStep without[2] = {step(TAVELU_STEP_LAYER, 0), step(TAVELU_STEP_FILTER, 0, 0, TAVELU_FILTER_INVERT, 1.0f)};
  std::vector<std::uint32_t> first(64);
  std::vector<std::uint32_t> second(64);
  const RasterView first_view = view_of(first.data(), 64, 8, 8, 8);
  const RasterView second_view = view_of(second.data(), 64, 8, 8, 8);
  // The HSL step needs its record, which only this entry takes; the program without it goes
  // through the plain render, so the two entries must also agree on the invert filter.
  ASSERT_EQ(library().hsl->hsl_render(with_dangling, 3, layers, 1, nullptr, 0, nullptr, 0, &record, 1, 8, 8, &first_view),
            TAVELU_OK);
  ASSERT_EQ(library().compositor->render(without, 2, layers, 1, 8, 8, &second_view), TAVELU_OK);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace tavelu::compositing::testing
