// Textures, tip mip chains and level sampling against values derived by the
// NumPy reference in reference/patterns.py (fixtures/patterns.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "detail/pattern.h"
#include "tavelu/painting.h"

namespace tavelu::painting::detail {
namespace {

// Checks texture generation, mip chains and level sampling against lines read from a fixture file,
// then checks some properties that need no fixture. Each fixture line starts with its kind, names
// its input and ends with the expected result, as hex bytes or as a number. test_bitmap rebuilds
// the named inputs, so its formulas must stay in step with the ones behind the fixture. Textures
// and chains must match byte for byte, while samples may differ by 1e-3.
std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

// The space after the kind keeps one kind from matching a longer word. An ASSERT cannot be used in
// a function that returns a value, so a missing file gives an empty list, and the line count in
// each test stops it there.
std::vector<std::string> fixture_lines(const std::string& kind) {
  std::ifstream in(std::string(TAVELU_PAINTING_FIXTURES) + "/patterns.txt");
  EXPECT_TRUE(in.good());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
  return lines;
}

// A name that matches nothing gives all zeros, which is how "none" works further down.
std::vector<uint8_t> test_bitmap(const std::string& name) {
  std::vector<uint8_t> bitmap(4096, 0);
  for (uint32_t i = 0; i < 4096; ++i) {
    if (name == "full") bitmap[i] = 255;
    // Both column and row enter the value, so swapped or shifted rows show up. For i = 64 it is 64
    // * 37 + 11 = 2379, and the low 8 bits are 75.
    if (name == "ramp") bitmap[i] = static_cast<uint8_t>((i * 37 + (i >> 6) * 11) & 255);
  }
  if (name == "single") bitmap[0] = 255;
  return bitmap;
}

TEST(Patterns, TexturesMatchTheReference) {
  const auto lines = fixture_lines("texture");
  // Without this count, an empty or shortened fixture would let the loop pass without checking
  // enough.
  ASSERT_EQ(lines.size(), 9u);
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string word, depth_text, hex;
    uint32_t kind = 0;
    fields >> word >> kind >> depth_text >> hex;
    // Cut to 20 characters to keep the long hex field out of the failure message.
    SCOPED_TRACE(line.substr(0, 20));
    std::array<uint8_t, kTipBytes> texels{};
    generate_texture(kind, std::stof(depth_text), texels);
    EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.end()), from_hex(hex));
  }
}

TEST(Patterns, MipChainsMatchTheReference) {
  const auto lines = fixture_lines("mip");
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string word, name, hex;
    fields >> word >> name >> hex;
    SCOPED_TRACE(name);
    TipMipChain chain;
    build_mip_chain(test_bitmap(name).data(), chain);
    EXPECT_EQ(std::vector<uint8_t>(chain.bytes.begin(), chain.bytes.end()), from_hex(hex));
  }
}

TEST(Patterns, LevelSamplesMatchTheReference) {
  const auto lines = fixture_lines("sample");
  ASSERT_EQ(lines.size(), 48u);
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string word, name;
    uint32_t side = 0;
    float nx = 0, ny = 0, expected = 0;
    fields >> word >> name >> side >> nx >> ny >> expected;
    SCOPED_TRACE(line);
    TipMipChain chain;
    build_mip_chain(test_bitmap(name).data(), chain);
    EXPECT_NEAR(sample_tip_level(chain, side, nx, ny), expected, 1e-3);
  }
}

TEST(Patterns, DotsCoverTwentyOneTexelsOfEveryBlock) {
  std::array<uint8_t, kTipBytes> texels{};
  generate_texture(TAVELU_TEXTURE_DOTS, 1.0f, texels);
  for (uint32_t by = 0; by < 8; ++by) {
    for (uint32_t bx = 0; bx < 8; ++bx) {
      uint32_t lit = 0;
      for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
          // Turns block and inner position into a row-major index with 64 texels a row: block row
          // 1, block column 2, y 3, x 4 gives 11 * 64 + 20 = 724.
          const uint8_t t = texels[(by * 8 + y) * 64 + bx * 8 + x];
          ASSERT_TRUE(t == 0 || t == 255);
          lit += t == 255;
        }
      EXPECT_EQ(lit, 21u);
    }
  }
}

TEST(Patterns, SingleTexelFadesThroughTheLevels) {
  TipMipChain chain;
  build_mip_chain(test_bitmap("single").data(), chain);
  // One texel of 255 is averaged with three zeros at each level and rounded: 63.75 becomes 64,
  // then 16, 4, 1, and 0.25 becomes 0. The sides go from 32 down to 1.
  const uint8_t expected[] = {64, 16, 4, 1, 0, 0};
  uint32_t side = 32;
  for (uint8_t value : expected) {
    EXPECT_EQ(chain.bytes[mip_level_offset(side)], value) << side;
    side /= 2;
  }
  // The larger levels come first: 4096 + 1024 + 256 + 64 + 16 + 4 = 5460 bytes precede the last
  // one.
  EXPECT_EQ(mip_level_offset(1), 5460u);
}

TEST(Patterns, BuildRefusesAndReuses) {
  struct Build {
    const char* name;
    PatternInputs inputs;
    bool accepted;
  };
  const auto bitmap = test_bitmap("ramp");
  const auto zeros = test_bitmap("none");
  // A null bitmap with length 0 means no bitmap and is accepted, while null with a length is
  // refused. Kind 0 likewise asks for no texture.
  for (const Build& b : {Build{"no bitmap", {nullptr, 0, 0, 1, 1.0f}, true},
                         Build{"length 4095", {bitmap.data(), 4095, 0, 1, 1.0f}, false},
                         Build{"null with length", {nullptr, 4096, 0, 1, 1.0f}, false},
                         Build{"all zero", {zeros.data(), 4096, 0, 1, 1.0f}, false},
                         Build{"kind 4", {nullptr, 0, 4, 1, 1.0f}, false},
                         Build{"scale 9", {nullptr, 0, 1, 9, 1.0f}, false},
                         Build{"depth NaN", {nullptr, 0, 1, 1, std::numeric_limits<float>::quiet_NaN()}, false},
                         Build{"texture", {bitmap.data(), 4096, 2, 8, 0.25f}, true}}) {
    SCOPED_TRACE(b.name);
    Patterns out;
    EXPECT_EQ(build_patterns(b.inputs, nullptr, nullptr, out), b.accepted);
  }
  Patterns first;
  ASSERT_TRUE(build_patterns({bitmap.data(), 4096, 1, 2, 0.5f}, nullptr, nullptr, first));
  Patterns second;
  // The results of the first call are passed in as candidates, and equal inputs must hand back
  // those same objects and not equal copies.
  ASSERT_TRUE(build_patterns({bitmap.data(), 4096, 1, 2, 0.5f}, first.tip, first.texture, second));
  EXPECT_EQ(first.tip, second.tip);
  EXPECT_EQ(first.texture, second.texture);
  Patterns depth_zero;
  ASSERT_TRUE(build_patterns({nullptr, 0, 3, 1, 0.0f}, nullptr, nullptr, depth_zero));
  EXPECT_EQ(depth_zero.texture, nullptr);
}

}  // namespace
}  // namespace tavelu::painting::detail
