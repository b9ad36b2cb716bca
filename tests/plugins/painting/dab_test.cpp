// The compositing of one dab: plain over, erasing, alpha lock and A8 mixing
// against the integer formulas written out here, on many backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "detail/pixel.h"
#include "test_host.h"

// Checks blending at two levels. The pixel function over() is compared directly with a
// plain-division formula, then whole dabs are painted through the tool tables and compared with
// the same kind of integer arithmetic. The dabs are hard and larger than the canvas, so one
// coverage value holds for all pixels and the expected result needs no knowledge of the dab's
// shape. Options must be normalized into a state before its first event, and the background must
// be in place before the pen goes down.
extern "C" const ToolTableV1* tavelu_tools_v1(void);
extern "C" const ToolOptionsTableV1* tavelu_tool_options_v1(void);

namespace tavelu::painting::detail {
namespace {

using testing::default_options;
using testing::make_sample;
using testing::make_settings;
using testing::TargetKind;
using testing::TestCanvas;

// Straight-alpha over with plain division.
uint32_t reference_over(uint32_t color, uint32_t a, uint32_t dst) {
  // Keeps the colour of a transparent destination, and also rules out a division by zero below:
  // from here a is at least 1, so out_alpha is too.
  if (a == 0) return dst;
  if (a == 255) return (color & 0xFFFFFF) | 0xFF000000u;
  const uint32_t b = dst >> 24;
  const uint32_t d = (255 - a) * b;
  // Adding 127 rounds to nearest. With a = 128 over b = 128, d is 16256 and the result is 128 + 64
  // = 192.
  const uint32_t out_alpha = a + (d + 127) / 255;
  uint32_t out = out_alpha << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = (color >> shift) & 0xFF;
    const uint32_t t = (dst >> shift) & 0xFF;
    const uint32_t c = (a * s * 255 + d * t + out_alpha * 127) / (out_alpha * 255);
    // The clamp is needed because out_alpha is rounded on its own. With a = 1, b = 128 and both
    // channels 255, out_alpha is 128 and the quotient 256, which would spill into the next
    // channel.
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

TEST(DabBlend, OverMatchesTheFormulaForEveryAlphaPair) {
  // Both ends and the middle of the range, where rounding and clamping are most likely to differ;
  // all 256 x 256 alpha pairs run with each pair of these.
  const uint32_t samples[] = {0, 1, 2, 77, 127, 128, 200, 254, 255};
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b)
      for (uint32_t s : samples)
        for (uint32_t t : samples) {
          const uint32_t color = (s << 16) | (t << 8) | (255 - s);
          const uint32_t dst = (b << 24) | (t << 16) | (s << 8) | (255 - t);
          ASSERT_EQ(over(color, a, dst), reference_over(color, a, dst)) << a << " " << b << " " << s << " " << t;
        }
}

// Pixels that vary in every channel, alpha included.
void fill_background(std::vector<uint32_t>& pixels) {
  uint32_t x = 12345;
  for (uint32_t& p : pixels) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so higher bits are folded in.
    // The sequence is fixed, which keeps failures reproducible.
    p = x ^ (x >> 13);
  }
}

struct StateDeleter {
  void operator()(ToolState* state) const { tavelu_tools_v1()->destroy_tool(state); }
};

// One hard dab of radius 60 over a 64 x 64 canvas: every pixel is inside its
// solid core, so each gets coverage round(opacity * 255).
std::vector<uint32_t> paint_core(uint32_t tool, uint32_t flags, float opacity, uint32_t color,
                                 const std::vector<uint32_t>& background) {
  std::unique_ptr<ToolState, StateDeleter> state(tavelu_tools_v1()->create_tool());
  ToolOptionsExtended o = default_options(20);
  o.base.flags = flags;
  // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(tavelu_tool_options_v1()->normalize_options(state.get(), &o.base), 0u);
  TestCanvas canvas(64, 64);
  canvas.pixels = background;
  const StrokeSettings settings = make_settings(60.0f, opacity, 1.0f, color);
  const ToolHostTable table = canvas.table();
  ToolEventResult result{};
  ToolSample down = make_sample(TAVELU_PHASE_DOWN, 32, 32, 1, 0, 64, 64);
  EXPECT_EQ(tavelu_tools_v1()->handle_event(state.get(), tool, &down, &settings, &table, &result), 0);
  ToolSample up = make_sample(TAVELU_PHASE_UP, 32, 32, 1, 0, 64, 64);
  // The release comes at the same point and passes no settings. It must add no second coat, or the
  // pixels would be blended twice and miss the formula.
  EXPECT_EQ(tavelu_tools_v1()->handle_event(state.get(), tool, &up, nullptr, &table, &result), 0);
  return canvas.pixels;
}

TEST(DabBlend, CoreCoverageCompositesLikeThePlainFormula) {
  struct Mode {
    const char* name;
    uint32_t tool;
    uint32_t flags;
  };
  std::vector<uint32_t> background(64 * 64);
  fill_background(background);
  const uint32_t color = 0x3A7FD2;
  for (const Mode& mode : {Mode{"over", 1, 0}, Mode{"erase", 2, 0}, Mode{"alpha lock", 1, TAVELU_OPTION_ALPHA_LOCK},
                           Mode{"alpha-locked eraser", 2, TAVELU_OPTION_ALPHA_LOCK}}) {
    // These reach coverage 1, 3, 77, 128, 196, 254 and 255, so both the faintest visible dab and
    // the step just below solid are covered.
    for (float opacity : {0.004f, 0.01f, 0.3f, 0.5f, 0.77f, 0.998f, 1.0f}) {
      SCOPED_TRACE(std::string(mode.name) + " " + std::to_string(opacity));
      const auto out = paint_core(mode.tool, mode.flags, opacity, color, background);
      const uint32_t c = static_cast<uint32_t>(std::floor(static_cast<double>(opacity * 255.0f) + 0.5));
      for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t p = background[i];
        uint32_t expected = p;
        if (c > 0) {
          if (mode.flags & TAVELU_OPTION_ALPHA_LOCK) {
            // With alpha locked, the eraser changes nothing and fully transparent pixels keep
            // their hidden colour; expected stays p in both cases.
            if (mode.tool == 1 && (p >> 24) > 0) {
              expected = p & 0xFF000000u;
              for (int shift = 0; shift <= 16; shift += 8)
                expected |= ((c * ((color >> shift) & 0xFF) + ((p >> shift) & 0xFF) * (255 - c) + 127) / 255) << shift;
            }
          } else if (mode.tool == 2) {
            // Erasing scales alpha and leaves the colour bits alone: coverage 77 on alpha 200
            // gives (178 * 200 + 127) / 255 = 140.
            expected = (p & 0xFFFFFF) | ((((255 - c) * (p >> 24)) + 127) / 255 << 24);
          } else {
            expected = reference_over(color, c, p);
          }
        }
        ASSERT_EQ(out[i], expected) << i;
      }
    }
  }
}

TEST(DabBlend, MaskSamplesMixTowardsTheTarget) {
  std::vector<uint8_t> background(64 * 64);
  // 97 is odd, so every run of 256 samples takes each byte value once.
  for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint8_t>((i * 97) & 255);
  ToolOptionsExtended o = default_options(20);
  o.base.flags = TAVELU_OPTION_MASK_PAINTING;
  for (float opacity : {0.2f, 0.5f, 1.0f}) {
    SCOPED_TRACE(opacity);
    std::unique_ptr<ToolState, StateDeleter> state(tavelu_tools_v1()->create_tool());
    ASSERT_EQ(tavelu_tool_options_v1()->normalize_options(state.get(), &o.base), 0u);
    TestCanvas canvas(64, 64, TargetKind::a8);
    canvas.mask = background;
    const StrokeSettings settings = make_settings(60.0f, opacity, 1.0f, 0xFFFFFF);  // grey 255
    const ToolHostTable table = canvas.table();
    ToolEventResult result{};
    ToolSample down = make_sample(TAVELU_PHASE_DOWN, 32, 32, 1, 0, 64, 64);
    ASSERT_EQ(tavelu_tools_v1()->handle_event(state.get(), 1, &down, &settings, &table, &result), 0);
    const uint32_t c = static_cast<uint32_t>(std::floor(static_cast<double>(opacity * 255.0f) + 0.5));
    // The weights add up to 256, so white stays 255 after the shift. At opacity 0.2 coverage is
    // 51, and a sample of 97 becomes (204 * 97 + 51 * 255 + 127) / 255 = 129.
    const uint32_t grey = (54 * 255 + 183 * 255 + 19 * 255 + 128) >> 8;
    for (size_t i = 0; i < background.size(); ++i)
      ASSERT_EQ(canvas.mask[i], ((255 - c) * background[i] + c * grey + 127) / 255) << i;
  }
}

}  // namespace
}  // namespace tavelu::painting::detail
