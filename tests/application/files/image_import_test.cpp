// Image import: PNG files built byte by byte for every pre-validation rule
// and pixel layout, JPEG and BMP files written and decoded by Pillow, and
// how opening tells a project from an image.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "application/files/byte_source.h"
#include "application/files/image_import.h"
#include "application/files/open_file.h"
#include "application/files/png_prevalidation.h"
#include "application/files/project_detection.h"
#include "common/base64.h"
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
  EXPECT_TRUE(layer_bytes(document) == base64_bytes(test["pixels"])) << "pixels differ";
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
