// The export preview's data made into an image: a valid PNG decodes to its
// pixels; an over-long or non-Base64 text, a side over 4096 and a PNG that
// would need more than 128 MiB to decode are refused from their lengths and
// headers, before anything of their size is allocated; a PNG is refused in
// the PNG reader's own words.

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

// CRC-32 as PNG chunks carry it (reflected, polynomial 0xEDB88320).
std::uint32_t crc32_of(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void add_chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  put_big_endian(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> checked(type, type + 4);
  checked.insert(checked.end(), data.begin(), data.end());
  png.insert(png.end(), checked.begin(), checked.end());
  put_big_endian(png, crc32_of(checked));
}

// A signature and a whole IHDR chunk; with `rest`, image data that does not
// inflate and the end chunk after it.
std::vector<std::uint8_t> png_stream(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
                                     bool rest = true) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> header;
  put_big_endian(header, width);
  put_big_endian(header, height);
  header.insert(header.end(), {depth, colour, 0, 0, 0});
  add_chunk(png, "IHDR", header);
  if (rest) {
    add_chunk(png, "IDAT", {1, 2, 3, 4});
    add_chunk(png, "IEND", {});
  }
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
    std::string refusal;
  };
  std::vector<Case> cases = {
      {"no data", json::Value::object(), invalid},
      {"data not a string", json::Value{{"data", 5}}, invalid},
      {"not Base64", json::Value{{"data", "iVBO*w0K"}}, invalid},
      {"length not a multiple of four", json::Value{{"data", "iVBORw0"}}, invalid},
      // The PNG reader's words from here on.
      {"not a PNG", json::Value{{"data", encode_base64(std::vector<std::uint8_t>(40, 7))}}, "Invalid PNG signature"},
      {"4097 x 1", preview_of(png_stream(4097, 1, 8, 6)), "Image dimensions must be between 1 and 4096 pixels"},
      {"1 x 4097", preview_of(png_stream(1, 4097, 8, 2)), "Image dimensions must be between 1 and 4096 pixels"},
      {"4096 x 4096 at 16 bits needs 192 MiB", preview_of(png_stream(4096, 4096, 16, 6)),
       "Image exceeds the decoder limits of 4096 x 4096 pixels and 128 MiB"},
      {"a header without its image", preview_of(png_stream(4, 4, 8, 6, false)), "failed to fill whole buffer"},
  };
  // One character over the limit, in groups of four.
  cases.push_back(
      {"over 100,663,296 characters", json::Value{{"data", std::string(preview_text_limit + 4, 'A')}}, invalid});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_export_preview(c.result);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), c.refusal);
  }
  // Image data that does not inflate: the decoder's own message.
  auto broken = decode_export_preview(preview_of(png_stream(4, 4, 8, 6)));
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(broken.error().starts_with("PNG decoding failed: ")) << broken.error();
  // What decoding would take, from the header: rows at their depth and
  // the RGBA8 image. 4096 x 4096 RGBA8 is exactly 128 MiB.
  EXPECT_EQ(png_decode_bytes(PngHeader{4096, 4096, 8, 6}), preview_decode_limit);
  EXPECT_EQ(png_decode_bytes(PngHeader{4096, 4096, 16, 6}), 3 * 64 * 1048576ull);
  EXPECT_EQ(png_decode_bytes(PngHeader{3, 1, 1, 0}), 1 + 12u);
}

}  // namespace
}  // namespace tavelu::desktop
