// The pixel edits through invoke: colour operations, the checkerboard, the
// flips, the half turn and the offset, and the colour adjustment readers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_script.h"
#include "test_host.h"

namespace tavelu::native_paint::testing {
namespace {

// One pixel through a handler on a 1 x 1 layer.
std::uint32_t edited(const char* handler, const char* input, std::uint32_t pixel) {
  // The layer is a single pixel, so the returned word is the whole result. EXPECT lets a refused
  // call go on, and the caller's comparison is then reported too.
  TestHost host(1, 1, pixel);
  const Reply reply = host.call(handler, input);
  EXPECT_EQ(reply.status, 0) << handler << " " << input << ": " << reply.text;
  return host.pixels[0];
}

TEST(ColorOperations, KnownValuesPerHandler) {
  struct Case {
    const char* handler;
    const char* input;
    std::uint32_t before, after;
  };
  // Full grayscale of pure red gives 13770 / 256 = 53.79, rounded to 54 or 0x36. Threshold is
  // inclusive: grey 128 at level 128 turns white. The contrast row fits a slope of 4 around 127.5
  // with halves rounded up: 127 becomes 125.5, then 126 (0x7E), and 128 becomes 129.5, then 130
  // (0x82). hue_saturation accepts an unknown key and even an array, both of which
  // brightness_contrast refuses in the reader test below.
  const std::vector<Case> cases = {
      {"grayscale", "{}", 0xFFFF0000, 0xFF363636},
      {"grayscale", R"({"amount":100})", 0x80FF0000, 0x80363636},
      {"grayscale", R"({"amount":0})", 0xFFFF0000, 0xFFFF0000},
      {"grayscale", R"({"amount":-0.0})", 0xFF12AB34, 0xFF12AB34},
      // Half-way to the unrounded luma 13770 / 256: red 154.39, green and blue 26.89.
      {"grayscale", R"({"amount":50})", 0xFFFF0000, 0xFF9A1B1B},
      {"invert", "{}", 0x7F102030, 0x7FEFDFCF},
      {"threshold", R"({"level":0})", 0xFF000000, 0xFFFFFFFF},
      {"threshold", R"({"level":255})", 0xFFFEFFFF, 0xFF000000},
      {"threshold", R"({"level":255})", 0xFFFFFFFF, 0xFFFFFFFF},
      {"threshold", R"({"level":128.0})", 0xFF808080, 0xFFFFFFFF},
      {"threshold", "{}", 0xFF7F7F7F, 0xFF000000},
      {"brightness_contrast", R"({"contrast":100})", 0xFF007F80, 0xFF007E82},
      {"brightness_contrast", R"({"contrast":100})", 0x40FF0000, 0x40FF0000},
      {"brightness_contrast", R"({"brightness":100})", 0xFF000102, 0xFFFFFFFF},
      {"brightness_contrast", R"({"brightness":-100})", 0xFFFFFEFD, 0xFF000000},
      {"brightness_contrast", "{}", 0xFF123456, 0xFF123456},
      {"hue_saturation", R"({"hue":180})", 0xFFFF0000, 0xFF00FFFF},
      {"hue_saturation", R"({"hue":-180})", 0xFFFF0000, 0xFF00FFFF},
      {"hue_saturation", R"({"hue":30,"extra":true})", 0xFFFF0000, 0xFFFF8000},
      {"hue_saturation", R"({"saturation":-100})", 0xFFFF0000, 0xFF808080},
      {"hue_saturation", R"({"saturation":100})", 0xFF808080, 0xFF808080},
      {"hue_saturation", R"({"lightness":100})", 0x20123456, 0x20FFFFFF},
      {"hue_saturation", R"({"lightness":-100})", 0xFF123456, 0xFF000000},
      {"hue_saturation", "[]", 0xFF123456, 0xFF123456},
  };
  for (const Case& c : cases) EXPECT_EQ(edited(c.handler, c.input, c.before), c.after) << c.handler << " " << c.input;
}

// The expected steps follow round(v * (levels - 1) / 255), spread back over 0 to 255. With 4
// levels, 42 * 3 / 255 = 0.49 stays at step 0, while 43 * 3 / 255 = 0.51 moves to step 1 and gives
// 255 / 3 = 85.
TEST(ColorOperations, PosterizeLevels) {
  struct Case {
    std::uint32_t levels;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // first input of each step, its output
  };
  const std::vector<Case> cases = {
      {4, {{0, 0}, {43, 85}, {128, 170}, {213, 255}}},
      {2, {{0, 0}, {128, 255}}},
  };
  for (const Case& c : cases) {
    TestHost host(256, 1);
    for (std::uint32_t v = 0; v < 256; ++v) host.pixels[v] = argb(255, v, v, v);
    ASSERT_EQ(host.call("posterize", R"({"levels":)" + std::to_string(c.levels) + "}").status, 0);
    for (std::uint32_t v = 0; v < 256; ++v) {
      // The ranges are in ascending order, so the last one whose first input is not above v wins;
      // the entry at 0 gives every v a match.
      std::uint32_t expected = 0;
      for (const auto& [first, output] : c.ranges)
        if (v >= first) expected = output;
      EXPECT_EQ(host.pixels[v], argb(255, expected, expected, expected)) << c.levels << " levels at " << v;
    }
  }
  // With 256 levels each byte value is its own step, so nothing may change. The channels run
  // differently, so swapped channels would show too.
  TestHost identity(256, 1);
  for (std::uint32_t v = 0; v < 256; ++v) identity.pixels[v] = argb(255, v, 255 - v, v / 2);
  const std::vector<std::uint32_t> before = identity.pixels;
  ASSERT_EQ(identity.call("posterize", R"({"levels":256})").status, 0);
  EXPECT_EQ(identity.pixels, before);
}

// A pixel with zero alpha still carries colour bits, and a colour operation must leave them alone
// instead of clearing or adjusting them.
TEST(ColorOperations, TransparentPixelsKeepEveryBit) {
  const std::uint32_t hidden = 0x00A1B2C3;
  const std::vector<std::pair<const char*, const char*>> operations = {
      {"invert", "{}"},       {"grayscale", "{}"},           {"grayscale", R"({"amount":40})"},
      {"threshold", "{}"},    {"posterize", R"({"levels":3})"}, {"brightness_contrast", R"({"brightness":50})"},
      {"hue_saturation", R"({"hue":90,"lightness":20})"},
  };
  for (const auto& [handler, input] : operations) EXPECT_EQ(edited(handler, input, hidden), hidden) << handler;
  // The checkerboard is the exception: it replaces the pixel outright, so the same transparent
  // input ends opaque.
  EXPECT_EQ(edited("checkerboard", "{}", hidden), 0xFF3D8EDEu);
}

// A refusal has to come before the pixel edit is requested, so the layer cannot be half changed.
// The values sit close to the accepted range: posterize refuses 1 and 257 levels, where 2 and 256
// pass above, and threshold refuses 128.5, where 128.0 passes.
TEST(ColorOperations, ReadersRefuseWhatTheyShould) {
  struct Case {
    const char* handler;
    const char* input;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"threshold", R"({"level":128.5})", "Invalid level"},
      {"threshold", R"({"level":256})", "Invalid level"},
      {"threshold", R"({"level":"128"})", "Invalid level"},
      {"threshold", R"({"level":10,"x":1})", "Unknown quantization parameter"},
      {"threshold", R"({"levels":4})", "Unknown quantization parameter"},
      {"threshold", "[]", "Quantization requires an object"},
      {"posterize", R"({"levels":1})", "Invalid levels"},
      {"posterize", R"({"levels":257})", "Invalid levels"},
      {"posterize", R"({"level":4})", "Unknown quantization parameter"},
      {"brightness_contrast", "[]", "Brightness/Contrast requires an object"},
      {"brightness_contrast", R"({"brightness":0,"gamma":1})", "Unknown Brightness/Contrast parameter"},
      // Every name is checked before any value.
      {"brightness_contrast", R"({"brightness":500,"gamma":1})", "Unknown Brightness/Contrast parameter"},
      {"brightness_contrast", R"({"brightness":100.5})", "Invalid brightness"},
      {"brightness_contrast", R"({"brightness":5,"contrast":-101})", "Invalid contrast"},
      {"brightness_contrast", R"({"contrast":null})", "Invalid contrast"},
      {"grayscale", "7", "Grayscale requires an object"},
      {"grayscale", R"({"strength":5})", "Unknown grayscale parameter"},
      {"grayscale", R"({"amount":-1})", "Invalid grayscale amount"},
      {"grayscale", R"({"amount":100.01})", "Invalid grayscale amount"},
      {"grayscale", R"({"amount":true})", "Invalid grayscale amount"},
      {"hue_saturation", R"({"hue":181})", "Invalid hue"},
      {"hue_saturation", R"({"hue":0,"saturation":-100.5})", "Invalid saturation"},
      {"hue_saturation", R"({"lightness":"1"})", "Invalid lightness"},
      {"hue_saturation", R"({"hue":1e999})", ""},  // not JSON this reader takes: the reader's own message
  };
  for (const Case& c : cases) {
    TestHost host(1, 1, 0xFF808080);
    SCOPED_TRACE(std::string(c.handler) + " " + c.input);
    const Reply reply = host.call(c.handler, c.input);
    EXPECT_EQ(reply.status, 1);
    // An empty expected error leaves the exact wording open; the check after this one still
    // demands some message.
    if (*c.error != 0) {
      EXPECT_EQ(reply.error(), c.error);
    }
    EXPECT_FALSE(reply.error().empty());
    EXPECT_EQ(host.pixels[0], 0xFF808080u);
    // The host records an edit before it decides on it, so an empty list proves that the handler
    // never asked for one.
    EXPECT_TRUE(host.edits.empty());
  }
}

// The tone tables and partial grayscale against their rules transcribed in
// NumPy single precision, over every byte value and a spread of arguments.
TEST(ColorOperationsReference, ToneTablesAndPartialGrayscale) {
  const auto cases = tavelu::testing::reference_json_lines("tests/plugins/native_paint/color_reference.py");
  // Without this check an empty script result would skip the loop and pass with nothing compared.
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    TestHost host(256, 1);
    for (std::uint32_t v = 0; v < 256; ++v) host.pixels[v] = c["pixels"][v].get<std::uint32_t>();
    const Reply reply = host.call(c["handler"].get<std::string>(), c["input"].dump());
    ASSERT_EQ(reply.status, 0) << reply.text;
    for (std::uint32_t v = 0; v < 256; ++v)
      ASSERT_EQ(host.pixels[v], c["expected"][v].get<std::uint32_t>()) << c["input"].dump() << " at " << v;
  }
}

TEST(Spatial, FlipsTurnsAndOffsets) {
  // A 4 x 3 layer numbered 1 .. 12 row by row.
  const auto numbered = [](TestHost& host) {
    // Numbering starts at 1 so that 0 can only mean a vacated pixel. These small words have zero
    // alpha, so the cases also show that moves carry transparent pixels with all their bits.
    for (std::uint32_t i = 0; i < host.pixels.size(); ++i) host.pixels[i] = i + 1;
  };
  struct Case {
    const char* handler;
    const char* input;
    std::vector<std::uint32_t> after;
  };
  // Positive dx moves the content right and positive dy moves it down; what leaves the layer is
  // lost and vacated pixels become 0. With dx -2 and dy 1, the 3 and 4 that end the first row land
  // at the start of the second. A shift by the full width or height is accepted and clears the
  // layer.
  const std::vector<Case> cases = {
      {"flip_horizontal", "{}", {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
      {"flip_vertical", "{}", {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
      {"rotate_180", "{}", {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"translate", R"({"dx":1,"dy":0})", {0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11}},
      {"translate", R"({"dx":0,"dy":-1})", {5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0}},
      {"translate", R"({"dx":-2,"dy":1})", {0, 0, 0, 0, 3, 4, 0, 0, 7, 8, 0, 0}},
      {"translate", R"({"dx":4,"dy":0})", std::vector<std::uint32_t>(12, 0)},
      {"translate", R"({"dx":0,"dy":-3})", std::vector<std::uint32_t>(12, 0)},
      {"translate", R"({"dx":3,"dy":2})", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    TestHost host(4, 3);
    numbered(host);
    ASSERT_EQ(host.call(c.handler, c.input).status, 0);
    EXPECT_EQ(host.pixels, c.after) << c.handler << " " << c.input;
  }
  // One row flips to itself; two half turns and two flips restore any layer.
  TestHost row(5, 1);
  numbered(row);
  const std::vector<std::uint32_t> line = row.pixels;
  row.call("flip_vertical", "{}");
  EXPECT_EQ(row.pixels, line);
  // Odd sides leave a middle row and column that a flip maps onto themselves, which even sides
  // would not test.
  TestHost odd(37, 19);
  std::mt19937 random(5);
  for (std::uint32_t& p : odd.pixels) p = static_cast<std::uint32_t>(random());
  const std::vector<std::uint32_t> original = odd.pixels;
  for (const char* handler : {"rotate_180", "flip_horizontal", "flip_vertical"}) {
    odd.call(handler, "{}");
    // This keeps a handler that does nothing from passing the restore check below. Each round ends
    // on the original, so the next handler starts from it.
    EXPECT_NE(odd.pixels, original) << handler;
    odd.call(handler, "{}");
    EXPECT_EQ(odd.pixels, original) << handler;
  }
}

// Squares are 16 pixels on a side, and the colour follows the parity of x / 16 + y / 16. At (47,
// 19) that is 2 + 1 = 3, odd, so the second colour; at (16, 16) it is 2, even, so the first. The
// lower squares are cut off after 4 rows.
TEST(Checkerboard, SquaresAreAnchoredToTheCanvas) {
  TestHost host(48, 20, 0x00123456);
  ASSERT_EQ(host.call("checkerboard", "{}").status, 0);
  EXPECT_EQ(host.at(0, 0), 0xFF3D8EDEu);
  EXPECT_EQ(host.at(15, 15), 0xFF3D8EDEu);
  EXPECT_EQ(host.at(16, 0), 0xFFECB96Bu);
  EXPECT_EQ(host.at(0, 16), 0xFFECB96Bu);
  EXPECT_EQ(host.at(16, 16), 0xFF3D8EDEu);
  EXPECT_EQ(host.at(47, 19), 0xFFECB96Bu);
}

}  // namespace
}  // namespace tavelu::native_paint::testing
