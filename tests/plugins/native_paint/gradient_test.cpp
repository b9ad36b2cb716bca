// layer.gradient through invoke: the stated ramps and, byte for byte,
// random gradients against their NumPy transcription.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_script.h"
#include "test_host.h"

namespace tavelu::native_paint::testing {
namespace {

// The grey levels of a 10 x 1 row after a black-to-white gradient.
std::vector<std::uint32_t> row_levels(const std::string& extra, std::uint32_t fill = 0) {
  TestHost host(10, 1, fill);
  const Reply reply =
      host.call("gradient", R"({"start_color":"#000000","end_color":"#FFFFFF",)" + extra + "}");
  EXPECT_EQ(reply.text, R"({"height":1,"width":10})") << extra;
  std::vector<std::uint32_t> levels;
  for (std::uint32_t p : host.pixels) {
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    levels.push_back(p & 0xFF);
  }
  return levels;
}

TEST(Gradient, StatedRamps) {
  const std::vector<std::uint32_t> pad = {13, 38, 64, 89, 115, 140, 166, 191, 217, 242};
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":10,"y1":0)"), pad);
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":10,"y1":0,"spread":"pad","kind":"linear")", 0xFF00FF00), pad);
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":10,"y1":0,"reverse":true)"),
            (std::vector<std::uint32_t>{242, 217, 191, 166, 140, 115, 89, 64, 38, 13}));
  // End point (5, 0): u = 0.1, 0.3 .. 1.9 at the pixel centres. Repeat and
  // reflect take the single-precision remainder, so 1.3 comes back as
  // 0.29999995, one level below 0.3.
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":5,"y1":0)"), (std::vector<std::uint32_t>{26, 77, 128, 179, 230, 255, 255, 255, 255, 255}));
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":5,"y1":0,"spread":"repeat")"),
            (std::vector<std::uint32_t>{26, 77, 128, 179, 230, 26, 76, 128, 179, 230}));
  EXPECT_EQ(row_levels(R"("x0":0,"y0":0,"x1":5,"y1":0,"spread":"reflect")"),
            (std::vector<std::uint32_t>{26, 77, 128, 179, 230, 230, 179, 128, 76, 26}));
  // A radial gradient grows with the distance from the start point either way.
  EXPECT_EQ(row_levels(R"("x0":5,"y0":0.5,"x1":10,"y1":0.5,"kind":"radial")"),
            (std::vector<std::uint32_t>{230, 179, 128, 77, 26, 26, 77, 128, 179, 230}));
}

TEST(Gradient, OpaqueToTransparentKeepsTheColour) {
  TestHost host(8, 1);
  ASSERT_EQ(host.call("gradient", R"({"x0":0,"y0":0,"x1":8,"y1":0,"start_color":"#3366CC","end_color":"#00000000"})")
                .status,
            0);
  std::uint32_t previous = 256;
  for (std::uint32_t p : host.pixels) {
    EXPECT_EQ(p & 0x00FFFFFF, 0x3366CCu) << std::hex << p;
    EXPECT_LT(p >> 24, previous);
    previous = p >> 24;
  }
}

TEST(GradientReference, RandomGradientsMatchTheirTranscription) {
  const auto cases = tavelu::testing::reference_json_lines("tests/plugins/native_paint/gradient_reference.py");
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    TestHost host(c["width"].get<std::uint32_t>(), c["height"].get<std::uint32_t>());
    host.pixels = c["pixels"].get<std::vector<std::uint32_t>>();
    host.alpha_locked = c["alpha_locked"].get<bool>();
    const Reply reply = host.call("gradient", c["input"].dump());
    ASSERT_EQ(reply.status, 0) << reply.text;
    const auto expected = c["expected"].get<std::vector<std::uint32_t>>();
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(host.pixels[i], expected[i]) << c["input"].dump() << " at " << i;
  }
}

}  // namespace
}  // namespace tavelu::native_paint::testing
