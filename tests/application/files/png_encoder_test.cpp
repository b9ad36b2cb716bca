// The PNG encoder: what Pillow and an independent chunk reader find in its
// files, its pHYs chunk, and its refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "application/files/png_encoder.h"
#include "png_reading.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using engine::StoredDensity;
using testing::decodes_to;
using testing::read_png_bytes;

// Words with every channel varying, transparent pixels holding colour bits.
std::vector<std::uint32_t> pattern(std::uint64_t width, std::uint64_t height) {
  std::vector<std::uint32_t> words(width * height);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(i * 2654435761u);
    words[i] = (i % 5 == 0 ? 0u : v & 0xFF000000u) | (v >> 3 & 0x00FFFFFFu);
  }
  return words;
}

class PngEncoderReference : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-encoder");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(PngEncoderReference, PillowDecodesTheWordsAndTheChunksAreThoseAsked) {
  struct Case {
    const char* name;
    std::uint64_t width, height;
    std::optional<StoredDensity> density;
    nlohmann::json phys;
  };
  const std::vector<Case> cases = {
      {"one pixel, no density", 1, 1, std::nullopt, nullptr},
      {"metric density", 7, 3, StoredDensity{11811, 11811, StoredDensity::Unit::kMeter}, {11811, 11811, 1}},
      {"unspecified unit", 300, 5, StoredDensity{3000, 4000, StoredDensity::Unit::kUnspecified}, {3000, 4000, 0}},
      {"largest axes", 64, 65, StoredDensity{2147483647u, 0, StoredDensity::Unit::kMeter}, {2147483647u, 0, 1}},
      {"tall", 2, 700, std::nullopt, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::vector<std::uint32_t> words = pattern(test.width, test.height);
    const auto png = encode_png_with_density(test.width, test.height, words, test.density);
    ASSERT_TRUE(png.ok()) << png.error().message;
    const nlohmann::json read = read_png_bytes(*png, folder_ / "out.png");
    EXPECT_TRUE(decodes_to(read, words));
    EXPECT_EQ(read["mode"], "RGBA");
    EXPECT_EQ(read["crc_ok"], true);
    EXPECT_EQ(read["ihdr"], (nlohmann::json{{"width", test.width}, {"height", test.height}, {"depth", 8},
                                            {"colour", 6}, {"interlace", 0}}));
    EXPECT_EQ(read["phys"], test.phys);
    std::vector<std::string> expected = {"IHDR"};
    if (test.density) expected.emplace_back("pHYs");
    const auto& chunks = read["chunks"];
    ASSERT_GE(chunks.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(chunks[i], expected[i]);
    for (std::size_t i = expected.size(); i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], "IDAT");
    EXPECT_EQ(chunks.back(), "IEND");
  }
}

TEST(PngEncoder, Refusals) {
  struct Case {
    const char* name;
    std::uint64_t width, height;
    std::size_t words;
    std::optional<StoredDensity> density;
    const char* message;
  };
  const StoredDensity too_dense{1, 2147483648u, StoredDensity::Unit::kMeter};
  const std::vector<Case> cases = {
      {"4097 wide", 4097, 1, 4097, std::nullopt, "PNG dimensions must be between 1 and 4096 pixels"},
      {"no rows", 1, 0, 0, std::nullopt, "PNG dimensions must be between 1 and 4096 pixels"},
      {"axis 2^31", 1, 1, 1, too_dense, "PNG density axes must be between 0 and 2147483647"},
      {"99 words for 10 x 10", 10, 10, 99, std::nullopt, "PNG pixel count differs from its dimensions"},
      {"101 words for 10 x 10", 10, 10, 101, std::nullopt, "PNG pixel count differs from its dimensions"},
      // The size is checked before the density, the density before the words.
      {"all wrong", 0, 1, 5, too_dense, "PNG dimensions must be between 1 and 4096 pixels"},
      {"density and words wrong", 2, 2, 5, too_dense, "PNG density axes must be between 0 and 2147483647"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::vector<std::uint32_t> words(test.words, 0xFF102030u);
    const auto png = encode_png_with_density(test.width, test.height, words, test.density);
    ASSERT_FALSE(png.ok());
    EXPECT_EQ(png.error(), (ActionError{"png", test.message}));
  }
}

TEST_F(PngEncoderReference, LargestCanvasEncodes) {
  const std::vector<std::uint32_t> words = pattern(4096, 4096);
  const auto png = encode_png_with_density(4096, 4096, words, std::nullopt);
  ASSERT_TRUE(png.ok()) << png.error().message;
  EXPECT_TRUE(decodes_to(read_png_bytes(*png, folder_ / "large.png"), words));
}

}  // namespace
}  // namespace tavelu::application
