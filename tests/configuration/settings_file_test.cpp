// settings.json on disk: defaults, the golden default file, round trips,
// extra members, limits and the atomic writer.
#include "configuration/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "configuration/temp_folder.h"

namespace tavelu::configuration {
namespace {

using SettingsFile = TempFolder;

// Renders settings for comparison. A failed render records a non-fatal failure and yields an empty
// string, so the calling test carries on and reports its own mismatches too.
std::string text_of(const Settings& settings) {
  auto text = settings_to_json_text(settings);
  EXPECT_TRUE(text) << text.error();
  return text ? text.value() : std::string();
}

// Parses text that the test expects to be valid. On a fault the failure is recorded and default
// settings are returned, which spares the callers from checking for an error before they read
// fields.
Settings parsed(const std::string& text) {
  auto settings = parse_settings_json(text, "settings.json");
  EXPECT_TRUE(settings) << settings.error();
  return settings ? std::move(settings).value() : default_settings("settings.json");
}

// A 64 x 64 tip whose first pixel has coverage 1, in canonical Base64.
std::string tip_bitmap_text() { return std::string("AQ") + std::string(5460, 'A') + "=="; }

// Loading a path that does not exist succeeds with defaults, whether only the file is missing or
// its folders as well. The loaded root holds nothing but the version, while the rendered text
// spells out every section of the golden file.
TEST_F(SettingsFile, FreshStartWritesTheGoldenFile) {
  const std::string golden = read_fixture("default_settings.json");
  // An unreadable fixture comes back as an empty string, and so does a failed render. Without this
  // stop the two could compare equal.
  ASSERT_FALSE(golden.empty());
  for (const auto& path : {at("settings.json"), at("missing/folder/settings.json")}) {
    auto settings = load_settings_file(path);
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->path, path);
    EXPECT_EQ(settings->root, json::Value::parse(R"({"version":1})"));
    EXPECT_EQ(text_of(settings.value()), golden);
  }

  // The second half goes through the disk: defaults are saved, the bytes are compared with the
  // golden file, and loading those bytes must render to the same text again. This shows that the
  // default file is a fixed point of load and save.
  auto fresh = load_settings_file(at("settings.json"));
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(save_settings(fresh.value()));
  EXPECT_EQ(contents(at("settings.json")), golden);
  auto again = load_settings_file(at("settings.json"));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(text_of(again.value()), golden);
}

// Fills the sections with values that differ from the defaults, parses them, writes them and
// parses the result again. A member lost on either side shows up as a difference between the two
// Settings or between the two texts.
TEST_F(SettingsFile, EveryoneOfTheSectionsRoundTrips) {
  // The bitmap stands for 64 x 64 = 4096 bytes. That is 1365 groups of three and one byte left
  // over, hence 5464 characters ending in two padding signs: 2 + 5460 + 2.
  const std::string text = R"({
    "ui": {"language": "zh-CN", "theme": "warm", "window_blur": false, "surface_opacity": 0.8,
           "font_size": 14.5, "control_height": 30, "toolbar_height": 36, "accent": "#b8a2e4", "tool_order": ["brush", "eraser"],
           "hidden_tools": ["zoom"], "eyedropper_preview": false},
    "painting": {"tip_shape": "square", "tip_roundness": 0.5, "tip_angle": -45, "tip_bitmap": ")" +
                           tip_bitmap_text() + R"(",
                 "texture": "paper", "texture_scale": 2.0, "texture_depth": 0.25,
                 "variation": {"seed": 7}, "adaptive_stabilizer": true, "symmetry": "both", "symmetry_x": 0.25,
                 "flow": 0.5, "opacity_mode": "stroke", "spacing": 0.01, "pressure_curve": [10, 50, 90]},
    "brush_presets": {"version": 1, "next_id": 5, "items": [
        {"id": 2, "name": "墨", "owner": "painting", "tool_id": "brush", "parameters":
          {"radius": 12, "opacity": 0.5, "hardness": 0.85, "stabilizer": 0.2, "pressure_size": true,
           "pressure_opacity": true, "pressure_gamma": 2, "minimum_radius": 0.1, "spacing": 0.05,
           "minimum_opacity": 0.1, "flow": 1, "opacity_mode": "dab", "texture": "dots", "variation": {"size": 0.5}}}]},
    "plugins": {"disabled": ["native-paint", "ai.assistant"]},
    "selection": {"tolerance": 0, "contiguous": false, "sample_merged": true},
    "movement": {"target": "selection_mask", "step": 4096, "large_step": 1},
    "new_canvas": {"default_preset": "wide", "presets": [
        {"id": "wide", "name": "Wide", "width": 4096, "height": 1, "resolution_ppi": 2400, "background": "#ffffff"}]},
    "keybindings": {"file.save": [], "file.new": "Ctrl+T", "plugin.layer.find": "ctrl+f"},
    "extra": [1, 2.5, {"z": null, "a": "é"}],
    "version": 1
  })";
  const Settings settings = parsed(text);
  EXPECT_EQ(settings.ui.language, Language::zh_cn);
  // The file says 2.0 and the field holds the whole number 2, so a number with a zero fraction is
  // accepted here.
  EXPECT_EQ(settings.painting.fields.texture_scale, 2u);
  EXPECT_EQ(settings.brush_presets.items.size(), 1u);
  EXPECT_EQ(disabled_plugin_ids(settings).size(), 2u);
  // Of the three bindings only "plugin.layer.find" is kept aside as pending; "file.save" and
  // "file.new" are not counted here.
  EXPECT_EQ(settings.keybindings.pending_plugin_bindings.size(), 1u);

  const std::string written = text_of(settings);
  const Settings reread = parsed(written);
  EXPECT_EQ(reread.ui, settings.ui);
  EXPECT_EQ(reread.painting, settings.painting);
  EXPECT_EQ(reread.brush_presets, settings.brush_presets);
  EXPECT_EQ(reread.keybindings, settings.keybindings);
  // Comparing the texts also covers what has no comparison of its own above, such as selection,
  // movement, new_canvas and the extra member.
  EXPECT_EQ(text_of(reread), written);

  // The forms the painting section is written in.
  const json::Value value = json::Value::parse(written);
  const json::Value& painting = value["painting"];
  // The 2.0 that was read is written back as a whole number, without its fraction.
  EXPECT_EQ(painting["texture_scale"].dump(), "2");
  EXPECT_EQ(painting["tip_shape"], "square");
  // The input named only the seed. Once one member of the variation is set the whole object is
  // written, with the other five as 0.0 and the seed still a whole number.
  EXPECT_EQ(painting["variation"], json::Value::parse(R"({"angle":0.0,"color":0.0,"opacity":0.0,"scatter":0.0,"seed":7,"size":0.0})"));
  // The input gave symmetry_x but no symmetry_y, and the missing one must not appear as a made-up
  // default.
  EXPECT_FALSE(painting.contains("symmetry_y"));
  // The comma and line feed belong to the searched text, so a longer rendering such as 0.010000001
  // would not match. The preset further up uses 0.05, which leaves the painting section as the
  // only source of this line.
  EXPECT_NE(written.find("\"spacing\": 0.01,\n"), std::string::npos);
  // Preset parameters travel as their compact text read back: 32-bit floats in their shortest form.
  EXPECT_NE(written.find("\"hardness\": 0.85,\n"), std::string::npos);
  // Unknown members survive with their array order and their null, but object keys come out
  // sorted: "z" was written before "a" in the input. The é stays as it is instead of becoming an
  // escape.
  EXPECT_NE(written.find("\"extra\": [\n    1,\n    2.5,\n    {\n      \"a\": \"é\",\n      \"z\": null\n    }\n  ],\n"),
            std::string::npos);
}

// Shows which painting members are always written and which are left out while they say nothing
// new. The nine members of the first case appear even for an empty section. In the second case a
// round tip, an all-zero variation and an empty pressure curve leave no trace, and only the
// spacing differs.
TEST_F(SettingsFile, PaintingDefaultsAndOmissions) {
  struct Case {
    const char* section;
    const char* written;  // the section as written, compact
  } cases[] = {
      {"{}", R"({"flow":1.0,"minimum_opacity":0.0,"minimum_radius":0.07999999821186066,"opacity_mode":"dab","pressure_gamma":1.0,"pressure_opacity":false,"pressure_size":true,"spacing":0.10999999940395355,"stabilizer":0.3499999940395355})"},
      {R"({"tip_shape":"round","variation":{"size":0,"seed":0},"pressure_curve":[],"spacing":0.2})",
       R"({"flow":1.0,"minimum_opacity":0.0,"minimum_radius":0.07999999821186066,"opacity_mode":"dab","pressure_gamma":1.0,"pressure_opacity":false,"pressure_size":true,"spacing":0.20000000298023224,"stabilizer":0.3499999940395355})"},
  };
  for (const Case& c : cases) {
    const Settings settings = parsed(std::string(R"({"painting":)") + c.section + "}");
    // This compares the value itself, not the rendered file, so 32-bit floats show up widened to
    // double: 0.2 becomes 0.20000000298023224 and the default 0.08 becomes 0.07999999821186066.
    EXPECT_EQ(json::to_text(painting_preferences_to_value(settings.painting).value()).value(), c.written) << c.section;
  }
}

// Extreme but valid values have to be accepted unchanged, and members or sections left empty have
// to fall back to their defaults.
TEST_F(SettingsFile, SmallSectionsAtTheirEdges) {
  // The first preset combines a 96-character id, a 128-character name, the smallest width with the
  // largest height used here, and 2400 ppi. The second one goes down to 1 everywhere and is the
  // one that default_preset refers to.
  const Settings edges = parsed(R"({"selection":{"tolerance":0},"movement":{"step":4096},"plugins":{"disabled":[]},
      "new_canvas":{"default_preset":"b","presets":[
        {"id":")" + std::string(96, 'b') + R"(","name":")" + std::string(128, 'n') +
                                R"(","width":1,"height":4096,"resolution_ppi":2400,"background":"transparent"},
        {"id":"b","name":"B","width":1,"height":1,"resolution_ppi":1,"background":"#ffffff"}]}})");
  EXPECT_EQ(edges.selection.tolerance, 0);
  EXPECT_EQ(edges.movement.step, 4096u);
  // The input sets only step. large_step keeps its default of 10 even though that is far below the
  // step of 4096, so neither value is adjusted to the other.
  EXPECT_EQ(edges.movement.large_step, 10u);
  EXPECT_EQ(edges.new_canvas.presets.size(), 2u);
  // An empty list of disabled plugins is still written, as a bracket pair on one line.
  EXPECT_NE(text_of(edges).find("  \"plugins\": {\n    \"disabled\": []\n  },\n"), std::string::npos);

  std::string presets;
  // Builds 32 presets with the ids p0 to p31; the comma is put before each one except the first.
  for (int i = 0; i < 32; ++i)
    presets += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(i) +
               R"(","name":"P","width":1,"height":1,"resolution_ppi":1,"background":"transparent"})";
  // The default names the last preset, so the id must be found across the whole list and not just
  // near its start.
  EXPECT_EQ(parsed(R"({"new_canvas":{"default_preset":"p31","presets":[)" + presets + "]}}").new_canvas.presets.size(), 32u);
  // A section that is present but empty gives the same presets as no section at all.
  EXPECT_EQ(parsed(R"({"new_canvas":{}})").new_canvas, default_canvas_presets());
}

TEST_F(SettingsFile, ByteOrderMarksAndTheSizeLimit) {
  const std::string golden = read_fixture("default_settings.json");
  // Three byte order marks in a row are skipped, not just one, and the empty object behind them
  // yields the defaults.
  EXPECT_EQ(text_of(parsed("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF{}")), golden);

  // Exactly the limit is read; one byte more is refused before any parsing.
  put(at("settings.json"), std::string("{}") + std::string(1048574, ' '));
  // Two braces and 1048574 spaces make 1048576 bytes. The padding is plain white space after the
  // value, so size is the only thing this file tests.
  auto limit = load_settings_file(at("settings.json"));
  ASSERT_TRUE(limit) << limit.error();
  // One brace and 1048576 spaces make 1048577 bytes. The object is also never closed, so a parser
  // that ran before the size check would report a syntax error instead of the expected message.
  put(at("settings.json"), std::string("{") + std::string(1048576, ' '));
  auto over = load_settings_file(at("settings.json"));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "settings.json exceeds 1 MB");
  // A file without end is refused after limit + 1 bytes instead of being read whole.
  auto endless = load_settings_file("/dev/zero");
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.error(), "settings.json exceeds 1 MB");
}

// Failures while reading come back as errors with the cause in the text; they must not be mistaken
// for a missing file, which would silently give defaults.
TEST_F(SettingsFile, ReadFailures) {
  // The byte FF cannot occur anywhere in UTF-8. It sits inside a string of otherwise well-formed
  // JSON, so only the encoding check can refuse this file.
  put(at("settings.json"), "{\"a\":\"\xFF\"}");
  auto bad = load_settings_file(at("settings.json"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "stream did not contain valid UTF-8");

  auto folder = load_settings_file(folder_);
  ASSERT_FALSE(folder);
  // The words come from strerror, so the expectation follows the C library, while the number 21 is
  // the value of EISDIR on Linux.
  EXPECT_EQ(folder.error(), std::string(std::strerror(EISDIR)) + " (os error 21)");
}

// Top-level members are written in sorted order, known and unknown ones mixed: "extra" comes
// before "keybindings" and "zz" after "version". The checks on the start and end of the text fix
// both positions.
TEST_F(SettingsFile, ExtraMembersAndThePresetLibrary) {
  const Settings extra = parsed(R"({"extra": [1, 2], "zz": {"b": 1, "a": true}})");
  const std::string written = text_of(extra);
  EXPECT_TRUE(written.starts_with("{\n  \"extra\": [\n    1,\n    2\n  ],\n  \"keybindings\": {\n"));
  EXPECT_TRUE(written.ends_with("  \"version\": 1,\n  \"zz\": {\n    \"a\": true,\n    \"b\": 1\n  }\n}\n"));
  // The input had no preset library, so none may appear in the output.
  EXPECT_EQ(written.find("brush_presets"), std::string::npos);

  // An empty library is written back only when the file had one.
  const std::string had = text_of(parsed(R"({"brush_presets": {"version": 1, "next_id": 1, "items": []}})"));
  // The same empty library, once present in the input, is kept with its next_id and takes its
  // sorted place at the very start.
  EXPECT_TRUE(had.starts_with("{\n  \"brush_presets\": {\n    \"items\": [],\n    \"next_id\": 1,\n    \"version\": 1\n  },\n"));

  Settings defaults = default_settings(at("settings.json"));
  EXPECT_TRUE(text_of(defaults).ends_with("  },\n  \"version\": 1\n}\n"));
}

// Finds the exact size at which rendering fails, then checks that a save beyond it leaves the
// existing file alone.
TEST_F(SettingsFile, RenderingAboveTheLimitWritesNothing) {
  Settings settings = default_settings(at("settings.json"));
  const std::size_t base = text_of(settings).size();
  // The member "extra" comes first: `  "extra": "...",` and a line feed.
  const std::size_t member = std::string("  \"extra\": \"\",\n").size();
  // The empty member takes 15 bytes with its line feed, so the fill is 1048561 minus the base
  // size. This works only because adding the member changes nothing else in the text.
  const std::size_t fill = 1048576 - base - member;
  settings.root["extra"] = std::string(fill, 'x');
  // Exactly the limit still renders. It also proves the arithmetic above, without which the one
  // extra byte below would show nothing.
  EXPECT_EQ(text_of(settings).size(), 1048576u);

  // A short marker text makes any truncation or partial write visible after the refused save.
  put(at("settings.json"), "old");
  settings.root["extra"] = std::string(fill + 1, 'x');
  auto saved = save_settings(settings);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "settings.json exceeds 1 MB");
  EXPECT_EQ(contents(at("settings.json")), "old");
}

// Covers the writer on its own: plain writes, a leftover temporary file and a target that cannot
// be replaced.
TEST_F(SettingsFile, AtomicWriter) {
  ASSERT_TRUE(write_json_file_atomically(at("My Brushes.json"), "{}\n"));
  EXPECT_EQ(contents(at("My Brushes.json")), "{}\n");
  ASSERT_TRUE(write_json_file_atomically(at("layouts"), "[]"));
  EXPECT_EQ(contents(at("layouts")), "[]");
  // After a successful write no temporary file may remain next to the target, including for
  // "layouts", which has no extension of its own.
  EXPECT_FALSE(std::filesystem::exists(at("My Brushes.json.tmp")));
  EXPECT_FALSE(std::filesystem::exists(at("layouts.json.tmp")));

  // A stale temporary file is replaced, never followed.
  std::filesystem::create_symlink(at("elsewhere"), at("settings.json.tmp"));
  // The link points to a file that does not exist. Writing through it would create "elsewhere",
  // which is what the last check of this step looks for.
  ASSERT_TRUE(write_json_file_atomically(at("settings.json"), "new"));
  EXPECT_EQ(contents(at("settings.json")), "new");
  EXPECT_FALSE(std::filesystem::exists(at("elsewhere")));

  // A target the replace cannot take stays as it was; the system's text comes back.
  std::filesystem::create_directories(at("taken/inside"));
  // The target is a folder with something in it, and a file cannot take its place. The error must
  // be returned and the folder must keep its content.
  auto refused = write_json_file_atomically(at("taken"), "x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), std::string(std::strerror(EISDIR)) + " (os error 21)");
  EXPECT_TRUE(std::filesystem::is_directory(at("taken/inside")));
}

}  // namespace
}  // namespace tavelu::configuration
