// Single dabs against coverage derived by the NumPy reference in
// reference/dabs.py (fixtures/dabs.txt): round, elliptical and square tips,
// softness, a tip bitmap between two mip levels and a texture.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "detail/tool_state.h"
#include "entries.h"
#include "test_host.h"

// Renders one dab per entry of kCases through the module's C tables and compares the alpha of each
// canvas pixel with bytes read from the fixture. A case's name links the two: it is both the key
// into the parsed map and the trace shown on failure. Each case gets its own tool state, options
// and canvas, so nothing carries over from one to the next. Options are normalized into the state
// before the pen-down event that paints.
extern "C" const ToolTableV1* tavelu_tools_v1(void);
extern "C" const ToolOptionsTableV1* tavelu_tool_options_v1(void);

namespace tavelu::painting::detail {
namespace {

using testing::default_options;
using testing::make_sample;
using testing::make_settings;
using testing::TestCanvas;

struct DabCase {
  const char* name;
  uint32_t width;
  uint32_t height;
  float x;
  float y;
  float radius;
  float hardness;
  float opacity;
  uint32_t shape;
  float roundness;
  float angle;
  bool ramp_tip;
  uint32_t texture;
  float depth;
  uint32_t scale;
};

// The same cases as the reference script.
const DabCase kCases[] = {
    {"soft-round", 40, 40, 20.3f, 20.7f, 8.3f, 0.3f, 0.8f, 0, 1.0f, 0.0f, false, 0, 1.0f, 1},
    {"hard-round", 24, 24, 10.0f, 10.5f, 5.5f, 1.0f, 1.0f, 0, 1.0f, 0.0f, false, 0, 1.0f, 1},
    {"ellipse", 60, 50, 30.2f, 25.9f, 12.0f, 0.6f, 0.9f, 0, 0.4f, 30.0f, false, 0, 1.0f, 1},
    {"square", 50, 50, 25.5f, 25.25f, 9.0f, 1.0f, 1.0f, 1, 0.7f, -45.0f, false, 0, 1.0f, 1},
    {"soft-square", 40, 40, 20.0f, 20.0f, 10.0f, 0.2f, 0.7f, 1, 1.0f, 90.0f, false, 0, 1.0f, 1},
    {"tip-bitmap", 30, 30, 15.2f, 14.6f, 6.0f, 1.0f, 1.0f, 0, 1.0f, 0.0f, true, 0, 1.0f, 1},
    {"texture", 40, 40, 20.0f, 20.0f, 10.0f, 0.5f, 1.0f, 0, 1.0f, 0.0f, false, 1, 0.6f, 2},
};

// Reads whitespace-separated triples, drops the first word and decodes the third as two hex digits
// per byte, so "ff80" becomes 255, 128. A file that can't be opened gives an empty map, which the
// caller's size check turns into a failure.
std::map<std::string, std::vector<uint8_t>> reference_dabs() {
  std::ifstream in(std::string(TAVELU_PAINTING_FIXTURES) + "/dabs.txt");
  std::map<std::string, std::vector<uint8_t>> dabs;
  std::string word, name, hex;
  while (in >> word >> name >> hex) {
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    dabs[name] = bytes;
  }
  return dabs;
}

std::vector<uint8_t> ramp_bitmap() {
  std::vector<uint8_t> bitmap(4096);
  // The shift gives the row of a 64 x 64 tip, so rows differ from each other as well as columns:
  // index 65 gives 65 * 37 + 11 = 2416, and 2416 & 255 = 112.
  for (uint32_t i = 0; i < 4096; ++i) bitmap[i] = static_cast<uint8_t>((i * 37 + (i >> 6) * 11) & 255);
  return bitmap;
}

struct StateDeleter {
  void operator()(ToolState* state) const { tavelu_tools_v1()->destroy_tool(state); }
};

TEST(DabReference, CoverageMatchesTheReference) {
  const auto reference = reference_dabs();
  ASSERT_EQ(reference.size(), std::size(kCases));
  const auto bitmap = ramp_bitmap();
  for (const DabCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ToolOptionsExtended o = default_options(128);
    o.base.flags = TAVELU_OPTION_TIP_GEOMETRY | TAVELU_OPTION_TIP_TEXTURE;
    o.tip_shape = c.shape;
    o.tip_roundness = c.roundness;
    o.tip_angle = c.angle;
    if (c.ramp_tip) {
      // The options hold a bare pointer, so the bitmap is built outside the loop and outlives
      // every state.
      o.tip_bitmap = bitmap.data();
      o.tip_bitmap_length = bitmap.size();
    }
    o.texture = c.texture;
    o.texture_depth = c.depth;
    o.texture_scale = c.scale;
    // Owned by a smart pointer because a failing ASSERT returns from the test at once, and the
    // state must still be destroyed.
    std::unique_ptr<ToolState, StateDeleter> state(tavelu_tools_v1()->create_tool());
    ASSERT_EQ(tavelu_tool_options_v1()->normalize_options(state.get(), &o.base), 0u);
    TestCanvas canvas(c.width, c.height);
    const StrokeSettings settings = make_settings(c.radius, c.opacity, c.hardness, 0x102030);
    const ToolHostTable table = canvas.table();
    ToolEventResult result{};
    const ToolSample down = make_sample(TAVELU_PHASE_DOWN, c.x, c.y, 1, 0, c.width, c.height);
    ASSERT_EQ(tavelu_tools_v1()->handle_event(state.get(), 1, &down, &settings, &table, &result), 0);
    const std::vector<uint8_t>& expected = reference.at(c.name);
    ASSERT_EQ(expected.size(), canvas.pixels.size());
    uint32_t painted = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      const uint32_t p = canvas.pixels[i];
      // Pixels are stored row by row, so index 250 on a 24-wide canvas is pixel 10,10.
      ASSERT_EQ(p >> 24, expected[i]) << "pixel " << i % c.width << "," << i / c.width;
      if (p != 0) {
        // Colour is straight, not premultiplied: even a faint edge pixel must hold the exact brush
        // colour.
        EXPECT_EQ(p & 0xFFFFFF, 0x102030u);
      }
      painted += p != 0;
    }
    // Keeps a blank canvas from passing against a blank reference.
    EXPECT_GT(painted, 10u);
  }
}

}  // namespace
}  // namespace tavelu::painting::detail
