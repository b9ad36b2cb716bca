// Exporting presets to bundle files and importing them, with the file rules:
// the active settings are never replaced, nor any file that is not a bundle,
// and an import reads at most one byte past its limit.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <filesystem>
#include <string>

#include "application/brush/preset_actions.h"
#include "application/brush/preset_bundles.h"
#include "common/hex_digest.h"
#include "configuration/brush_preset_bundle.h"
#include "preset_fixture.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::bundle_with;
using testing::failed_first;
using testing::id_range;
using testing::PresetFixture;
using testing::read_file;
using testing::settings_with;
using testing::write_file;

// OpenSSL's digest of the bytes, as 64 lower-case digits.
std::string sha256_of(const std::string& bytes) {
  std::array<std::uint8_t, 32> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return lower_hex_string(digest);
}

// A braced list passed as ids becomes a JSON array, so {2} selects one preset and {5, 2} selects
// two in that order.
json::Value export_args(const fs::path& path, json::Value ids) {
  return {{"path", path.string()}, {"preset_ids", std::move(ids)}};
}

// The library lists 2 before 5 and the request names 5 before 2, so the order found in the bundle
// can only come from the request.
TEST(BrushPresetBundles, ExportWritesTheChosenPresetsInTheirOrder) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({2, 3, 5}, 6));
  const fs::path file = fixture.folder / "My Brushes.json";
  const json::Value answer = fixture.result("brush.presets.export", export_args(file, {5, 2}));
  // Size and digest are computed from the file read back from disk, so the answer is checked
  // against what was really written.
  const std::string written = read_file(file);
  EXPECT_EQ(answer, (json::Value{{"bytes", written.size()},
                                 {"path", file.string()},
                                 {"preset_ids", {5, 2}},
                                 {"sha256", sha256_of(written)}}));
  auto bundle = configuration::read_preset_bundle(written);
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  ASSERT_EQ(bundle->items.size(), 2u);
  EXPECT_EQ(bundle->items[0].id, 5u);
  EXPECT_EQ(bundle->items[1].id, 2u);
  // A new session has token 1, and binding a library with presets made it 2, so 2 here means that
  // no commit followed.
  EXPECT_EQ(fixture.session.presets.token, 2u);  // the library is unchanged
  EXPECT_FALSE(fs::exists(fixture.folder / "My Brushes.json.tmp"));
}

// Refusals come in two groups: whole runs of the registered action, then direct calls of the
// handler. The expected text differs because a step that ran reports its error in the form
// failed_first builds, while planning and the handler give the bare message.
TEST(BrushPresetBundles, ExportRefusals) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({2, 5}, 6));
  const fs::path file = fixture.folder / "out.json";
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
    // Refused while planning, before any step ran.
    bool planned = false;
  };
  // The long path case has 32769 bytes, one over the limit named here.
  const std::string path_message = "A nonempty preset file path of at most 32768 UTF-8 bytes is required";
  const std::string settings_message = "Preset exports cannot replace the active settings profile";
  const fs::path settings = fixture.settings;
  // The ids {5, 4} show that one missing preset refuses the whole export although 5 exists. The
  // zero-byte path needs its explicit length of 3, or the string would end at the zero and become
  // a harmless "a". The last two cases spell the settings file differently; this test does not
  // create the folder x, so the detour has to be resolved from the path text.
  const Case cases[] = {
      {"repeated id", export_args(file, {2, 2}), {"brush_presets", "Preset IDs must be unique"}, true},
      {"no ids", export_args(file, json::Value::array()),
       {"invalid_arguments", "args.preset_ids array length is out of range"}, true},
      {"unknown id", export_args(file, {5, 4}), {"unknown_preset", "The user preset does not exist"}},
      {"blank path", export_args(" \t", {2}), {"brush_presets", path_message}},
      {"zero byte", export_args(std::string("a\0b", 3), {2}), {"brush_presets", path_message}},
      {"long path", export_args(std::string(32769, 'a'), {2}), {"brush_presets", path_message}},
      {"the settings file", export_args(settings, {2}), {"brush_presets", settings_message}},
      {"in other letters", export_args(settings.parent_path() / "SETTINGS.JSON", {2}),
       {"brush_presets", settings_message}},
      {"through a detour", export_args(settings.parent_path() / "." / "x" / ".." / "settings.json", {2}),
       {"brush_presets", settings_message}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixture.refused_preset("brush.presets.export", c.args),
              (ActionError{c.error.code, c.planned ? c.error.message : failed_first(c.error.message)}))
        << c.name;
  }
  // Several refused cases carried this valid path, and none of them may have created the file.
  EXPECT_FALSE(fs::exists(file));

  // Callers that skip the schema check meet the id reader's own words.
  const std::pair<json::Value, std::string> ids[] = {
      {{{"path", "x.json"}}, "preset_ids must be an explicit array"},
      {{{"path", "x.json"}, {"preset_ids", json::Value::array()}}, "Select one to 128 user presets"},
      {{{"path", "x.json"}, {"preset_ids", {1, 0}}}, "Preset IDs must be bounded positive integers"},
      {{{"path", "x.json"}, {"preset_ids", {1.5}}}, "Preset IDs must be bounded positive integers"},
  };
  // A missing preset_ids and an empty one get different messages. Zero and 1.5 share one, since an
  // id has to be both whole and positive.
  for (const auto& [args, message] : ids) {
    auto result = handle_brush_preset_action(fixture.session, Operation::brush_presets_export, args);
    ASSERT_FALSE(result.ok()) << args.dump();
    EXPECT_EQ(result.error(), (ActionError{"brush_presets", message}));
  }
}

// What already stands at the destination decides: a bundle may be overwritten, while a picture,
// foreign JSON, a link and a folder share one refusal.
TEST(BrushPresetBundles, ExportReplacesOnlyABundle) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({2}, 3));
  const ActionError refused{"brush_presets", failed_first("Preset exports can only replace an existing preset bundle")};

  const fs::path image = fixture.folder / "picture.png";
  write_file(image, "\x89PNG\r\n\x1a\n not a bundle");
  EXPECT_EQ(fixture.refused_preset("brush.presets.export", export_args(image, {2})), refused);
  // The error alone would not show a damaged file, so the picture's bytes are read again after the
  // refusal.
  EXPECT_EQ(read_file(image), "\x89PNG\r\n\x1a\n not a bundle");

  const fs::path other_json = fixture.folder / "project.json";
  // This is valid JSON with an items array, so the value of format is what tells it from a bundle.
  write_file(other_json, R"({"format":"something else","items":[]})");
  EXPECT_EQ(fixture.refused_preset("brush.presets.export", export_args(other_json, {2})), refused);

  // A link is never replaced, even one that points at a bundle.
  const fs::path bundle = fixture.folder / "old.json";
  // The byte-order mark stands before the JSON. The same file is replaced further down, so the
  // check for a bundle has to look past the mark.
  write_file(bundle, "\xEF\xBB\xBF" + bundle_with({9}));
  const fs::path link = fixture.folder / "link.json";
  fs::create_symlink(bundle, link);
  EXPECT_EQ(fixture.refused_preset("brush.presets.export", export_args(link, {2})), refused);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fixture.refused_preset("brush.presets.export", export_args(fixture.folder, {2})), refused);

  // A bundle, even one that no longer reads, is replaced.
  fixture.result("brush.presets.export", export_args(bundle, {2}));
  auto replaced = configuration::read_preset_bundle(read_file(bundle));
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(replaced->items.at(0).id, 2u);
  // The format word is right, but there are no items and the version is not 1, so the replacement
  // check must not depend on a full read of the old bundle.
  write_file(bundle, R"({"format":"tavelu.brush-presets","version":7})");
  EXPECT_TRUE(fixture.run("brush.presets.export", export_args(bundle, {2})).ok());
  EXPECT_FALSE(fs::exists(fixture.folder / "old.json.tmp"));
}

// The bundle comes from the session's own library, so ids 5 and 2 are already taken when it is
// read back. The import adds copies and does not merge: two presets become four, and the new ids
// start at next_id 6 in file order, so 5 becomes 6 and 2 becomes 7.
TEST(BrushPresetBundles, ImportAddsThePresetsUnderNewIds) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({2, 5}, 6));
  const fs::path file = fixture.folder / "both.json";
  fixture.result("brush.presets.export", export_args(file, {5, 2}));
  const std::string bytes = read_file(file);

  const json::Value imported = fixture.result("brush.presets.import", {{"path", file.string()}});
  // The token goes from 2 to 3, one step for the whole import and not one per preset.
  EXPECT_EQ(imported, (json::Value{{"bytes", bytes.size()},
                                   {"id_map", {{{"preset_id", 6}, {"source_id", 5}}, {{"preset_id", 7}, {"source_id", 2}}}},
                                   {"imported_ids", {6, 7}},
                                   {"library_token", 3},
                                   {"sha256", sha256_of(bytes)}}));
  const auto& items = fixture.session.presets.library.items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].name, "P5");
  EXPECT_EQ(items[3].name, "P2");
  EXPECT_EQ(fixture.session.presets.library.next_id, 8u);
  // An import has to reach the disk as well as the session, so the file is loaded again and both
  // libraries must be equal.
  auto saved = configuration::load_settings_file(fixture.settings);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->brush_presets, fixture.session.presets.library);
}

TEST(BrushPresetBundles, ImportReadsByteOrderMarksAndItsLimit) {
  PresetFixture fixture;
  fixture.bind_to(settings_with({1}, 2));
  const fs::path file = fixture.folder / "in.json";

  // Two byte-order marks: read, and counted in bytes and digest.
  const std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBF" + bundle_with({9, 3});
  write_file(file, marked);
  json::Value answer = fixture.result("brush.presets.import", {{"path", file.string()}});
  // After binding, next_id is 2, so source ids 9 and 3 become 2 and 3 in file order. The 3 in the
  // answer is a new id, not the source id kept.
  EXPECT_EQ(answer["imported_ids"], (json::Value{2, 3}));
  EXPECT_EQ(answer["bytes"], marked.size());
  EXPECT_EQ(answer["sha256"], sha256_of(marked));

  // Exactly 1 MiB is read; trailing white space is allowed.
  std::string full = bundle_with({4});
  // The padding brings the file to exactly 1048576 bytes; the one extra space added below is
  // enough for a refusal.
  full.append(1048576 - full.size(), ' ');
  write_file(file, full);
  EXPECT_EQ(fixture.result("brush.presets.import", {{"path", file.string()}})["bytes"], 1048576);

  const ActionError too_large{"brush_presets", failed_first("Brush preset bundle exceeds 1 MiB")};
  write_file(file, full + " ");
  EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", file.string()}}), too_large);
  // Cut at the limit in the middle of a character, the size still comes first.
  write_file(file, std::string(1048576, 'x') + "\xC3\xA9 and more");
  // Reading one byte past the limit stops after 1048577 bytes, which takes the C3 of a two-byte
  // character and leaves its A9 behind. A UTF-8 check made first would report broken text instead
  // of the size.
  EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", file.string()}}), too_large);

  // C3 opens a two-byte character but a quote follows, so the text is not UTF-8. The error has the
  // code preset_io, not brush_presets.
  write_file(file, "{\"format\":\"\xC3\"}");
  EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", file.string()}}),
            (ActionError{"preset_io", failed_first("stream did not contain valid UTF-8")}));
  EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", (fixture.folder / "none.json").string()}}).code,
            "preset_io");
}

TEST(BrushPresetBundles, ImportRefusalsChangeNothing) {
  PresetFixture fixture;
  // The 30 presets held here count in the first case: 100 imported ones would make 130.
  fixture.bind_to(settings_with(id_range(1, 30), 31));
  const fs::path file = fixture.folder / "in.json";
  const std::string bundle_format = R"({"format":"tavelu.brush-presets","version":1,"items":)";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Column 63 in the repeated-member case is the closing quote of the second items key: the first
  // key ends at column 52, its empty array at 55, the comma is 56 and the second key fills 57 to
  // 63. Changing the text before it moves that number.
  const Case cases[] = {
      {"over the count", bundle_with(id_range(100, 100)), "Imported presets exceed the library count limit"},
      {"repeated id", bundle_with({3, 3}), "Duplicate brush preset bundle identity"},
      {"version 2", R"({"format":"tavelu.brush-presets","version":2,"items":[]})",
       "Unsupported brush preset bundle format, version or count"},
      {"no items", R"({"format":"tavelu.brush-presets","version":1})", "Brush presets require an items array"},
      // A repeated member is refused, not read as its last copy.
      {"items twice", R"({"format":"tavelu.brush-presets","version":1,"items":[],"items":[]})",
       "duplicate field `items` at line 1 column 63"},
      {"a colour", bundle_format + R"([{"id":1,"name":"C","owner":"painting","tool_id":"brush","parameters":{"color":"#000000"}}]})",
       "Preset parameters require every scalar/dynamics field and no color or unknown fields"},
  };
  for (const Case& c : cases) {
    write_file(file, c.text);
    EXPECT_EQ(fixture.refused_preset("brush.presets.import", {{"path", file.string()}}),
              (ActionError{"brush_presets", failed_first(c.message)}))
        << c.name;
  }

  // An empty bundle imports nothing and writes nothing.
  write_file(file, bundle_with({}));
  // The settings text is taken after the refused imports, so the comparison below covers the empty
  // import alone.
  const std::string before = read_file(fixture.settings);
  const json::Value answer = fixture.result("brush.presets.import", {{"path", file.string()}});
  EXPECT_EQ(answer["imported_ids"], json::Value::array());
  EXPECT_EQ(answer["id_map"], json::Value::array());
  EXPECT_EQ(answer["library_token"], 2);
  EXPECT_EQ(read_file(fixture.settings), before);
}

TEST(BrushPresetBundles, SameSettingsFile) {
  PresetFixture fixture;
  const fs::path settings = fixture.folder / "settings.json";
  write_file(settings, "{}");
  const fs::path hard_link = fixture.folder / "other-name.json";
  fs::create_hard_link(settings, hard_link);
  // The hard link has an unrelated name and still counts as the settings file, so names alone
  // cannot decide. The folder sub is not created here, so the detour is settled from the path
  // text. A longer name, or the same name in another folder, is a different file.
  const std::pair<fs::path, bool> cases[] = {
      {settings, true},
      {fixture.folder / "Settings.Json", true},
      {fixture.folder / "sub" / ".." / "settings.json", true},
      {hard_link, true},
      {fixture.folder / "settings.json.bak", false},
      {fixture.folder / "sub" / "settings.json", false},
  };
  for (const auto& [path, same] : cases) EXPECT_EQ(same_settings_file(path, settings), same) << path;
  // Case is folded beyond ASCII: "ÄRT.json" names "ärt.json".
  const fs::path accented = fixture.folder / "\xC3\xA4rt.json";
  write_file(accented, "{}");
  // In UTF-8 the capital is C3 84 and the small letter C3 A4, so folding ASCII letters alone would
  // leave the names different. With X in place of T the next check must still see two files.
  EXPECT_TRUE(same_settings_file(fixture.folder / "\xC3\x84RT.json", accented));
  EXPECT_FALSE(same_settings_file(fixture.folder / "\xC3\x84RX.json", accented));
}

}  // namespace
}  // namespace tavelu::application
