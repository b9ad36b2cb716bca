// Image import: PNG files built byte by byte for every pre-validation rule
// and pixel layout, JPEG and BMP files written and decoded by Pillow, and
// how opening tells a project from an image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "application/files/byte_source.h"
#include "application/files/image_decoders.h"
#include "application/files/image_import.h"
#include "application/files/open_file.h"
#include "application/files/png_prevalidation.h"
#include "application/files/project_detection.h"
#include "common/base64.h"
#include "common/hex_digest.h"
#include "common/sha256.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> base64_bytes(const nlohmann::json& text) {
  auto bytes = decode_canonical_base64(text.get<std::string>(), std::size_t{1} << 30);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// The document's single layer as the bytes of its words in memory.
std::vector<std::uint8_t> layer_bytes(const engine::Document& document) {
  const std::vector<std::uint32_t>& words = document.layers.rasters.at(0).pixels;
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

Result<engine::Document> import_bytes(const std::vector<std::uint8_t>& file) {
  MemoryByteSource source(file);
  return import_image(source);
}

// Either the code (and, when the case names one, the message) of a refusal,
// or a one-layer document of the size and pixels given, with unsaved changes.
void check_case(const nlohmann::json& test) {
  SCOPED_TRACE(test["name"].get<std::string>());
  const auto imported = import_bytes(base64_bytes(test["file"]));
  if (test.contains("code")) {
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().code, test["code"].get<std::string>()) << imported.error().message;
    if (test.contains("message") && !test["message"].is_null()) {
      EXPECT_EQ(imported.error().message, test["message"].get<std::string>());
    }
    return;
  }
  ASSERT_TRUE(imported.ok()) << imported.error().code << ": " << imported.error().message;
  const engine::Document& document = *imported;
  EXPECT_EQ(document.width, test["width"].get<std::uint64_t>());
  EXPECT_EQ(document.height, test["height"].get<std::uint64_t>());
  ASSERT_EQ(document.layers.rasters.size(), 1u);
  EXPECT_EQ(document.layers.rasters[0].opacity, 255);
  EXPECT_EQ(document.layers.rasters[0].visible, 1);
  EXPECT_TRUE(document.modified);
  if (test.contains("pixels_sha256")) {
    EXPECT_EQ(hex_digest_string(sha256(layer_bytes(document))), test["pixels_sha256"].get<std::string>())
        << "pixels differ";
  } else {
    EXPECT_TRUE(layer_bytes(document) == base64_bytes(test["pixels"])) << "pixels differ";
  }
  if (test.contains("ppi")) {
    const engine::DocumentInfo& info = document.document_info;
    EXPECT_EQ(info.resolution_ppi, test["ppi"].get<std::uint32_t>());
    EXPECT_FALSE(info.resolution_explicit);
    if (test["density"].is_null()) {
      EXPECT_FALSE(info.png_density.has_value());
    } else {
      ASSERT_TRUE(info.png_density.has_value());
      EXPECT_EQ(info.png_density->xppu, test["density"][0].get<std::uint32_t>());
      EXPECT_EQ(info.png_density->yppu, test["density"][1].get<std::uint32_t>());
      EXPECT_EQ(info.png_density->unit, test["density"][2] == "meter" ? engine::StoredDensity::Unit::kMeter
                                                                     : engine::StoredDensity::Unit::kUnspecified);
    }
  }
}

TEST(ImageImportReference, CraftedPngs) {
  const auto cases = testing::reference_json_lines("tests/application/files/crafted_pngs.py");
  ASSERT_FALSE(cases.empty()) << "the PNG script did not run";
  for (const auto& test : cases) check_case(test);
}

TEST(ImageImportReference, PillowJpegAndBmp) {
  const auto cases = testing::reference_json_lines("tests/application/files/pillow_images.py");
  ASSERT_FALSE(cases.empty()) << "the Pillow script did not run";
  for (const auto& test : cases) check_case(test);
}

// A BMP with the 40-byte header, its palette (2^bits entries up to 8 bits)
// and zero pixels, cut or padded to `length` bytes.
std::vector<std::uint8_t> bmp_file(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                   std::uint32_t compression, std::size_t length) {
  std::vector<std::uint8_t> file;
  const auto put = [&file](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<std::uint8_t>(i < 8 ? value >> (8 * i) : 0));
  };
  const std::uint32_t palette = bits <= 8 ? 4u << bits : 0;
  file = {'B', 'M'};
  put(length, 4);
  put(0, 4);
  put(54 + palette, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(0, 16);  // image size, resolution
  put(0, 8);   // colours
  file.resize(length, 0);
  return file;
}

// Bytes handed over a few at a time, counted, from a source that knows its
// size as a file does.
class CountedSource final : public ByteSource {
 public:
  explicit CountedSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min({buffer.size(), std::size_t{16}, bytes_.size() - at_});
    std::memcpy(buffer.data(), bytes_.data() + at_, n);
    at_ += n;
    served_ = std::max(served_, at_);
    return n;
  }
  Result<void, IoError> rewind() override {
    at_ = 0;
    return {};
  }
  std::optional<std::uint64_t> size() const override { return bytes_.size(); }
  std::size_t served() const { return served_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::size_t served_ = 0;
};

// A header whose rows need more bytes than the file holds is refused before
// the image is decoded (82 MB for the 66 bytes of the first case): a BMP
// decoder reads nothing past the 64 bytes of headers it looks at first, the
// PNG and JPEG decoders never ask for the image; the refusal is the one a
// file cut inside its pixels has. BMP row bytes: the
// width's bits rounded up to 4 bytes; PNG: the file's bytes inflate to at
// most 1032 times as many; JPEG: a first scan codes each 8 x 8 block in at
// least one bit.
TEST(ImageDecoders, HeadersAreCheckedAgainstTheFileBeforeTheImage) {
  using Decoder = Result<ImageSize> (*)(BufferedReader&, const ImageTarget&);
  const std::string claimed_4096 =
      "Qk1CAAAAAAAAAEIAAAAoAAAAABAAAAAQAAABACAAAwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AAD/AAD/AAAA";
  // 4096 x 4096 grey, its data 100 zero bytes deflated (69 bytes in all).
  const std::string png_4096 =
      "iVBORw0KGgoAAAANSUhEUgAAEAAAABAACAAAAADXyHvLAAAADElEQVR4nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC";
  // A 16 x 16 grey baseline JPEG whose frame says 4096 x 4096, cut four
  // bytes into its scan (332 bytes).
  const std::string jpeg_4096 =
      "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYU"
      "GBIUFRT/wAALCBAAEAABAREA/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEG"
      "E1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJ"
      "ipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/9oACAEBAAA/ACiiiv8=";
  const std::string cut = "BMP decoding failed: the file ends inside its pixels";
  struct Case {
    const char* name;
    Decoder decode;
    std::vector<std::uint8_t> file;
    std::string message;  // empty: decoded, 3 x 2
    bool image_asked;
    std::size_t most_read = SIZE_MAX;  // bytes the decoder may take
  };
  const std::vector<Case> cases = {
      {"32-bit BMP 4096 x 4096 in 66 bytes", decode_bmp_image, base64_bytes(claimed_4096), cut, false, 64},
      // 54 + 2 rows of 12 bytes.
      {"24-bit BMP 3 x 2 whole", decode_bmp_image, bmp_file(3, 2, 24, 0, 78), "", true},
      {"24-bit BMP 3 x 2 one byte short", decode_bmp_image, bmp_file(3, 2, 24, 0, 77), cut, false, 64},
      // 62 bytes of headers and palette, rows of 512 bytes.
      {"1-bit BMP 4096 x 4096 in its headers", decode_bmp_image, bmp_file(4096, 4096, 1, 0, 62), cut, false, 64},
      {"8-bit BMP 4096 x 4096 top-down in 2000 bytes", decode_bmp_image, bmp_file(4096, -4096, 8, 0, 2000), cut,
       false, 64},
      {"16-bit BMP 4096 x 2, a row short", decode_bmp_image, bmp_file(4096, 2, 16, 0, 54 + 8192), cut, false, 64},
      // Run-length encoded rows may be shorter: their codes are walked to
      // the end of the file first (here 461 ends of line, then nothing).
      {"RLE8 BMP 4096 x 4096 in 2000 bytes", decode_bmp_image, bmp_file(4096, 4096, 8, 1, 2000), cut, false},
      // A size beyond the limits is refused as such.
      {"24-bit BMP 5000 x 10 in its headers", decode_bmp_image, bmp_file(5000, 10, 24, 0, 54),
       "Image exceeds the decoder limits of 4096 x 4096 pixels and 256 MiB", false},
      {"PNG 4096 x 4096 in 69 bytes", decode_png_image, base64_bytes(png_4096),
       "PNG decoding failed: Not enough image data", false},
      {"JPEG 4096 x 4096 in 332 bytes", decode_jpeg_image, base64_bytes(jpeg_4096),
       "JPEG decoding failed: Premature end of input file", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CountedSource source(test.file);
    BufferedReader reader(source);
    bool asked = false;
    std::vector<std::uint32_t> pixels;
    const auto decoded = test.decode(reader, [&](ImageSize size) {
      asked = true;
      pixels.resize(std::size_t{size.width} * size.height);
      return std::span<std::uint32_t>(pixels);
    });
    EXPECT_EQ(asked, test.image_asked);
    EXPECT_LE(source.served(), test.most_read);
    if (test.message.empty()) {
      ASSERT_TRUE(decoded.ok()) << decoded.error().message;
      EXPECT_EQ(decoded->width, 3u);
      EXPECT_EQ(decoded->height, 2u);
      continue;
    }
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), (ActionError{"image", test.message}));
  }

  // The same from a file, whose size the open file tells: without it, the
  // reader would first refuse these headers' bit masks (all zero).
  const fs::path folder = make_temp_folder("tavelu-bmp");
  ASSERT_FALSE(folder.empty());
  const std::vector<std::uint8_t> bytes = bmp_file(4096, 2, 16, 3, 54 + 12 + 100);
  std::ofstream(folder / "short.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto opened = platform::InputFile::open(folder / "short.bmp");
  ASSERT_TRUE(opened.ok());
  FileByteSource source(std::move(opened).value());
  BufferedReader reader(source);
  const auto decoded = decode_bmp_image(reader, [](ImageSize) { return std::span<std::uint32_t>(); });
  EXPECT_EQ(decoded.error(), (ActionError{"image", cut}));
  fs::remove_all(folder);
}

TEST(PngPrevalidation, RefusesAnythingButTheSignature) {
  const std::vector<std::uint8_t> jpeg_start = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
  MemoryByteSource source(jpeg_start);
  BufferedReader reader(source);
  const auto checked = prevalidate_png_stream(reader);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), (ActionError{"png", "Invalid PNG signature"}));
}

class ProjectDetection : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-detection");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path folder_;
};

TEST_F(ProjectDetection, MagicFirstThenTheName) {
  const std::string png_bytes("\x89PNG\r\n\x1a\n0000", 12);
  struct Case {
    const char* name;
    std::string bytes;
    bool project;
  };
  const std::vector<Case> cases = {
      {"picture.TVL", png_bytes, true},       {"picture.png", "TAVELU03rest", true},
      {"picture.png", "TAVELU01", true},      {"picture.png", "TAVELU04", true},
      {"picture.png", "TAVELU05", false},     {"picture.png", "TAVELU0", false},
      {"a.Tvl", "", true},                    {".tvl", png_bytes, false},
      {"a.tvlx", png_bytes, false},           {"a.tv", png_bytes, false},
      {"a", "TAVELU02", true},                {"a.b.tvl", "", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name) + " holding " + test.bytes);
    const fs::path path = write(test.name, test.bytes);
    const auto answer = is_native_project_path(path);
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(*answer, test.project);
    fs::remove(path);
  }
  EXPECT_EQ(is_native_project_path(folder_ / "missing.png").error().code, "io");
  EXPECT_EQ(is_native_project_path(folder_).error().code, "io");
}

TEST_F(ProjectDetection, AProjectByNameIsReadAsOneAndImagesOpen) {
  // A project by name is read as a project, whatever it holds.
  const auto project = open_image_or_project_file(write("picture.TVL", std::string("\x89PNG\r\n\x1a\n", 8)));
  ASSERT_FALSE(project.ok());
  EXPECT_EQ(project.error(), (ActionError{"io", "Invalid or oversized Tavelu project"}));
  const auto image = open_image_or_project_file(write("five.png", "12345"));
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().code, "image");
  EXPECT_EQ(open_image_or_project_file(folder_ / "missing.png").error().code, "io");
}

}  // namespace
}  // namespace tavelu::application
