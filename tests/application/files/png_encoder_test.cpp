// The PNG encoder: what Pillow and an independent chunk reader find in its
// files, its pHYs chunk, its refusals, and its bytes beside plain libpng's.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <filesystem>
#include <optional>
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
    // Every fifth word, from index 0 on, has alpha 0 but keeps the colour bits of v >> 3: at i =
    // 5, v is 0x17156075 and the word 0x00E2AC0E. An encoder that cleared the colour under zero
    // alpha would fail the byte comparison with plain_libpng, which copies those bits.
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
    // What the chunk reader must report for pHYs: x, y and the unit (1 for metre, 0 for
    // unspecified), or JSON null where no such chunk may be present.
    nlohmann::json phys;
  };
  // The "largest axes" row takes both ends of the accepted range, 2147483647 and 0; Refusals tries
  // the value one above.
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
    // Two more than the expected head: at least one IDAT and the closing IEND. Without this stop
    // the indexing below could run past a shorter list.
    ASSERT_GE(chunks.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(chunks[i], expected[i]);
    // Whatever lies between the head and the last chunk must be IDAT, so an extra chunk such as
    // tEXt fails here, and so does a pHYs placed after the image data. With a density and four
    // chunks in all, only index 2 is looked at.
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
  // 2^31 still fits the 32-bit field but is one above the largest axis accepted. The x axis is in
  // range, so one bad axis is enough for a refusal.
  const StoredDensity too_dense{1, 2147483648u, StoredDensity::Unit::kMeter};
  // The first two rows hand over as many words as their sizes ask for (4097 and 0), so only the
  // dimensions can refuse them.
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

// The limit itself, just below the 4097 refused above: 16777216 words, or 64 MiB as RGBA bytes.
TEST_F(PngEncoderReference, LargestCanvasEncodes) {
  const std::vector<std::uint32_t> words = pattern(4096, 4096);
  const auto png = encode_png_with_density(4096, 4096, words, std::nullopt);
  ASSERT_TRUE(png.ok()) << png.error().message;
  EXPECT_TRUE(decodes_to(read_png_bytes(*png, folder_ / "large.png"), words));
}


// Plain libpng on RGBA bytes of the same words: its own adaptive filter
// choice at level 1, the same compression buffer and density.
std::vector<std::uint8_t> plain_libpng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& words,
                                       bool density) {
  // A word holds alpha in its top byte, then red, green and blue, while PNG wants the bytes in the
  // order R, G, B, A. Shifts give that order on any machine: 0xFF102030 becomes 10 20 30 FF.
  std::vector<std::uint8_t> rgba(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    rgba[4 * i] = static_cast<std::uint8_t>(words[i] >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(words[i]);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
  }
  // libpng takes the write callback as a plain function pointer, so the lambda cannot capture and
  // reaches its output through a static. The buffer is emptied on each call and returned by copy,
  // which keeps one result apart from the next.
  static std::vector<std::uint8_t> out;
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error function given, a libpng error jumps back here with a non-zero value. The caller
  // asserts that the result is not empty, so such an error is not mistaken for a difference in
  // bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, nullptr, [](png_structp, png_bytep data, std::size_t length) { out.insert(out.end(), data, data + length); },
      [](png_structp) {});
  // These settings shape the bytes, not the pixels: the buffer size, for one, decides where the
  // compressed data is split into IDAT chunks, here at 131072 bytes. If they drift from the
  // encoder's, the comparison can fail although both files decode alike.
  png_set_compression_level(png, 1);
  png_set_compression_buffer_size(png, std::size_t{1} << 17);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (density) png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, rgba.data() + std::size_t{y} * width * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Pictures where each filter wins some rows: flat runs, horizontal and
// vertical ramps, a diagonal, noise, transparent holes.
std::vector<std::uint32_t> mixed_picture(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint32_t> words(std::size_t{width} * height);
  std::uint32_t noise = 7;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint32_t word = 0;
      // Bands of three rows that repeat after 18: rows 0 to 2 are flat, 3 to 5 hold the horizontal
      // ramp, and so on. Within a band the second and third rows have a row of their own kind
      // above them, which filters that look upwards depend on. A 3 x 5 picture reaches only the
      // first two bands.
      switch ((y / 3) % 6) {
        case 0: word = 0xFF336699u; break;
        case 1: word = 0xFF000000u | (x * 7 & 0xFFu) << 16 | (x * 3 & 0xFFu) << 8 | (x & 0xFFu); break;
        case 2: word = 0xFF000000u | (y * 9 & 0xFFu) << 16 | (y * 5 & 0xFFu); break;
        case 3: word = 0xFF000000u | ((x + y) * 11 & 0xFFu) << 8 | ((x * y) & 0xFFu); break;
        case 4: word = noise; break;
        // Where (x + y) % 7 is 0 or 1 the word is all zero; the others are noise at alpha 0x80.
        // The shift drops the generator's low bits, which repeat after short periods.
        default: word = (x + y) % 7 < 2 ? 0u : 0x80000000u | (noise >> 8 & 0x00FFFFFFu); break;
      }
      words[std::size_t{y} * width + x] = word;
    }
  }
  return words;
}

TEST(PngEncoder, BytesAreThoseOfLibpngsOwnFilterChoice) {
  struct Case {
    std::uint32_t width, height;
    bool density;
  };
  for (const Case& test : {Case{1, 1, false}, Case{1, 40, false}, Case{40, 1, true}, Case{2, 2, false},
                           Case{3, 5, true}, Case{64, 64, false}, Case{257, 131, true}, Case{1024, 96, false}}) {
    SCOPED_TRACE(::testing::Message() << test.width << " x " << test.height);
    for (const auto& words : {mixed_picture(test.width, test.height), pattern(test.width, test.height)}) {
      const std::optional<StoredDensity> density =
          test.density ? std::optional(StoredDensity{2835, 2835, StoredDensity::Unit::kMeter}) : std::nullopt;
      auto ours = encode_png_with_density(test.width, test.height, words, density);
      ASSERT_TRUE(ours.ok()) << ours.error().message;
      const std::vector<std::uint8_t> reference = plain_libpng(test.width, test.height, words, test.density);
      ASSERT_FALSE(reference.empty());
      EXPECT_TRUE(*ours == reference);

    }
  }
}

}  // namespace
}  // namespace tavelu::application
