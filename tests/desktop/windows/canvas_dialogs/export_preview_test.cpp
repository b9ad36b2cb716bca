// The export preview's data made into an image: a valid PNG decodes to its
// pixels; an over-long or non-Base64 text, a side over 4096 and a PNG that
// would need more than 128 MiB to decode are refused from their lengths and
// headers, before anything of their size is allocated.

#include "desktop/windows/canvas_dialogs/export_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "application/files/png_encoder.h"
#include "common/base64.h"

namespace tavelu::desktop {
namespace {

json::Value preview_of(const std::vector<std::uint8_t>& png) { return json::Value{{"data", encode_base64(png)}}; }

// A signature and an IHDR chunk alone (its checksum left zero).
std::vector<std::uint8_t> header_only(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                      std::uint8_t colour) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(value >> shift));
  for (std::uint8_t byte : {depth, colour, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0},
                            std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
    png.push_back(byte);
  return png;
}

TEST(ExportPreviewData, AValidPngBecomesTheImage) {
  // Layer words: A<<24 | R<<16 | G<<8 | B.
  const std::vector<std::uint32_t> pixels = {0xFF102030u, 0x80FF0000u, 0x00000000u, 0xFF0000FFu};
  auto png = application::encode_png_with_density(2, 2, pixels, std::nullopt);
  ASSERT_TRUE(png.ok());
  auto image = decode_export_preview(preview_of(*png));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xFF, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0,
                                                    0xFF, 0xFF}));
}

TEST(ExportPreviewData, RefusesBeforeAllocatingWhatItWouldNeed) {
  const std::string invalid = "Invalid export preview data";
  struct Case {
    const char* name;
    json::Value result;
  };
  std::vector<Case> cases = {
      {"no data", json::Value::object()},
      {"data not a string", json::Value{{"data", 5}}},
      {"not Base64", json::Value{{"data", "iVBO*w0K"}}},
      {"length not a multiple of four", json::Value{{"data", "iVBORw0"}}},
      {"not a PNG", json::Value{{"data", encode_base64(std::vector<std::uint8_t>(40, 7))}}},
      {"4097 x 1", preview_of(header_only(4097, 1, 8, 6))},
      {"1 x 4097", preview_of(header_only(1, 4097, 8, 2))},
      {"4096 x 4096 at 16 bits needs 192 MiB", preview_of(header_only(4096, 4096, 16, 6))},
      {"a header without its image", preview_of(header_only(4, 4, 8, 6))},
  };
  // One character over the limit, in groups of four.
  cases.push_back({"over 100,663,296 characters", json::Value{{"data", std::string(preview_text_limit + 4, 'A')}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_export_preview(c.result);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), invalid);
  }
  // What decoding would take, from the header: rows at their depth and
  // the RGBA8 image. 4096 x 4096 RGBA8 is exactly 128 MiB.
  EXPECT_EQ(png_decode_bytes(PngHeader{4096, 4096, 8, 6}), preview_decode_limit);
  EXPECT_EQ(png_decode_bytes(PngHeader{4096, 4096, 16, 6}), 3 * 64 * 1048576ull);
  EXPECT_EQ(png_decode_bytes(PngHeader{3, 1, 1, 0}), 1 + 12u);
}

}  // namespace
}  // namespace tavelu::desktop
