// The bundle file format: the golden bundle (written by
// make_bundle_golden.py from the layout rules) reads and writes back byte for
// byte, and broken bundles give the one message each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "configuration/brush_preset_bundle.h"

namespace tavelu::configuration {
namespace {

// Binary mode keeps the line ends as stored, which a byte-for-byte comparison needs. A file that
// cannot be opened yields an empty string and no error, so callers have to check for that.
std::string fixture(const char* name) {
  std::ifstream in(std::filesystem::path(TAVELU_SOURCE_DIR) / "tests/configuration/fixtures" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A complete parameter object without a tip bitmap or colour. The closing brace must stay the last
// character, because a test below cuts it off to add another member.
const std::string kParameters =
    R"({"radius":6,"opacity":1,"hardness":0.85,"stabilizer":0.35,"pressure_size":true,"pressure_opacity":false,)"
    R"("pressure_gamma":1,"minimum_radius":0.08,"spacing":0.11,"minimum_opacity":0,"flow":1,"opacity_mode":"dab"})";

// Only the id and the parameters vary; name, owner and tool stay valid and equal. The parameters
// are pasted in as JSON text without escaping.
std::string item(int id, const std::string& parameters = kParameters) {
  return R"({"id":)" + std::to_string(id) + R"(,"name":"P","owner":"painting","tool_id":"brush","parameters":)" +
         parameters + "}";
}

// The head goes first and the items member last, so a row can replace format and version or slip
// in further members. A head must not be empty or end in a comma, as the comma before items is
// added here.
std::string bundle(const std::string& items, const std::string& head = R"("format":"tavelu.brush-presets","version":1)") {
  return "{" + head + R"(,"items":[)" + items + "]}";
}

TEST(BrushPresetBundle, TheGoldenBundleReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("bundle_5_2.json");
  // Catches a missing fixture here, before the reader reports a confusing syntax fault for empty
  // text.
  ASSERT_FALSE(golden.empty());
  auto read = read_preset_bundle(golden);
  ASSERT_TRUE(read) << read.error();
  // Fatal because both items are indexed below.
  ASSERT_EQ(read->items.size(), 2u);
  EXPECT_EQ(read->items[0].id, 5u);
  EXPECT_EQ(read->items[1].name, "Ink \"wet\" \\ é 墨");
  EXPECT_TRUE(read->items[0].parameters.tip_bitmap);
  auto written = render_preset_bundle(read.value());
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value(), golden);
  EXPECT_TRUE(names_preset_bundle(golden));

  // A bundle to which nothing was assigned still gets its format and version written, and the
  // empty list stays on one line as [].
  BundleWire empty;
  EXPECT_EQ(write_bundle_text(empty).value(),
            "{\n  \"format\": \"tavelu.brush-presets\",\n  \"version\": 1,\n  \"items\": []\n}\n");
}

// Each row gives one text and the one message it must produce, with nullopt for a text that must
// be read. Positions count from 1: in the row with items twice, the second "items" ends at column
// 63, so a duplicate is reported at the closing quote of its name.
TEST(BrushPresetBundle, ReadingFaults) {
  std::string many;
  // Builds 129 items, one above the limit of 128. The ids 1 to 129 are distinct, so the count is
  // the only fault in this bundle.
  for (int i = 1; i <= 129; ++i) {
    if (i > 1) many += ",";
    many += item(i);
  }
  std::string exact = bundle(item(1));
  // Line breaks after the document are white space and change nothing but the size. The padding
  // brings the text to exactly kMaxBundleBytes, so the row that adds one more line break is one
  // byte over.
  exact.append(kMaxBundleBytes - exact.size(), '\n');
  // Drops the final brace of the parameters and closes the object again after a colour member, so
  // all required fields are present and the colour is the only fault.
  const std::string with_colour = kParameters.substr(0, kParameters.size() - 1) + R"(,"color":"#000000"})";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"exactly 1 MiB", exact, std::nullopt},
      {"one byte more", exact + "\n", "Brush preset bundle exceeds 1 MiB"},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + bundle(item(1)), std::nullopt},
      {"ids out of order", bundle(item(9) + "," + item(3)), std::nullopt},
      // Positions from the reference reader, counted after the marks.
      {"trailing comma", "\xEF\xBB\xBF{\"format\":\"tavelu.brush-presets\",\n  \"version\": 1,}",
       "trailing comma at line 2 column 16"},
      {"trailing text", R"({"format":"tavelu.brush-presets"} x)", "trailing characters at line 1 column 35"},
      {"a mark after white space", " \xEF\xBB\xBF{}", "expected value at line 1 column 2"},
      {"an array", "[]", "Brush presets require an items array"},
      {"items as an object", R"({"format":"tavelu.brush-presets","version":1,"items":{}})",
       "Brush presets require an items array"},
      {"129 presets", bundle(many), "Brush preset count exceeds 128"},
      {"version 2", bundle(item(1), R"("format":"tavelu.brush-presets","version":2)"),
       "Unsupported brush preset bundle format, version or count"},
      {"another format", bundle(item(1), R"("format":"tavelu.brush-preset","version":1)"),
       "Unsupported brush preset bundle format, version or count"},
      {"version above 32 bits", bundle("", R"("format":"tavelu.brush-presets","version":4294967296)"),
       "invalid value: integer `4294967296`, expected u32"},
      {"unknown member", bundle("", R"("format":"tavelu.brush-presets","version":1,"extra":0)"),
       "unknown field `extra`, expected one of `format`, `version`, `items`"},
      {"no format", bundle("", R"("version":1)"), "missing field `format`"},
      {"items twice", R"({"format":"tavelu.brush-presets","version":1,"items":[],"items":[]})",
       "duplicate field `items` at line 1 column 63"},
      {"a preset with two names",
       bundle(R"({"id":1,"name":"P","name":"Q","owner":"painting","tool_id":"brush","parameters":)" + kParameters + "}"),
       "duplicate field `name` at line 1 column 79"},
      {"repeated id", bundle(item(3) + "," + item(3)), "Duplicate brush preset bundle identity"},
      {"a colour", bundle(item(1, with_colour)),
       "Preset parameters require every scalar/dynamics field and no color or unknown fields"},
      {"a blank name", bundle(R"({"id":1,"name":" ","owner":"painting","tool_id":"brush","parameters":)" + kParameters + "}"),
       "Brush preset names require 1 to 512 UTF-8 bytes without controls"},
  };
  for (const Case& c : cases) {
    auto read = read_preset_bundle(c.bytes);
    // Success becomes nullopt and failure its message, so a single comparison catches a wrong
    // verdict as well as a wrong text.
    EXPECT_EQ(read ? std::nullopt : std::optional<std::string>(read.error()), c.message) << c.name;
  }
}

// Only the format member decides, and it must match exactly: version 9 and items that are a number
// still count, the suffix "-2" does not. The text as a whole must still be readable, so one
// invalid UTF-8 byte in another member makes the answer false.
TEST(BrushPresetBundle, WhatCountsAsABundleToReplace) {
  const std::pair<std::string, bool> cases[] = {
      {R"({"format":"tavelu.brush-presets"})", true},
      {"\xEF\xBB\xBF" R"({"format":"tavelu.brush-presets","version":9,"items":7})", true},
      {R"({"format":"tavelu.brush-presets-2"})", false},
      {R"({"items":[]})", false},
      {"\x89PNG\r\n", false},
      {"{\"format\":\"tavelu.brush-presets\",\"x\":\"\xFF\"}", false},
      {"", false},
  };
  // Every input gets a plain yes or no, including the empty text and the binary one.
  for (const auto& [bytes, counts] : cases) EXPECT_EQ(names_preset_bundle(bytes), counts) << bytes;
}

}  // namespace
}  // namespace tavelu::configuration
