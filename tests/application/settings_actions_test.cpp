// settings.read and settings.update: the merge that keeps what it does not
// name (checked with Python's JSON reader), the refusals that leave the file
// byte for byte as it was, and what reaches the session only for its own
// settings file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_script.h"
#include "temp_folder.h"
#include "workbench_fixture.h"

namespace tavelu::application {
namespace {

namespace fs = std::filesystem;
using testing::WorkbenchFixture;

// Binary mode keeps line endings untouched, so comparisons are byte for byte. A file that cannot
// be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces any earlier contents. The stream is a temporary, so the file is flushed and closed
// before the next statement reads it.
void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The tests compare against these values: tolerance 10 must survive an update that does not name
// it, and step 2 must give way to a new one. "extra" stands for a key that the update must carry
// over.
constexpr const char* original_settings = R"({
  "version": 1,
  "ui": {"theme": "graphite", "font_size": 14.0, "accent": "#112233"},
  "movement": {"step": 2, "large_step": 20, "target": "layer"},
  "selection": {"tolerance": 10},
  "keybindings": {"edit.undo": ["Ctrl+Z"]},
  "extra": [1, 2, {"k": "v"}]
})";

// Gives each test a new folder of its own. If it cannot be made, the ASSERT in SetUp keeps the
// test body from running.
class SettingsActions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("tavelu-settings");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path path(const char* name) const { return folder_ / name; }

  fs::path folder_;
};

// A suite name of its own lets the tests that need the reference script be selected or left out by
// a filter.
class SettingsActionsReference : public SettingsActions {};

TEST_F(SettingsActionsReference, UpdateKeepsWhatItDoesNotName) {
  const fs::path settings = path("settings.json");
  write_bytes(settings, original_settings);
  WorkbenchFixture f;
  // "ui" and "movement" each name one key, so their other keys must survive the merge. "painting"
  // is named with nothing in it.
  const json::Value update{{"path", settings.string()},
                           {"ui", {{"theme", "light"}}},
                           {"movement", {{"step", 3}}},
                           {"painting", json::Value::object()}};
  EXPECT_EQ(f.ok("settings.update", update), (json::Value{{"path", settings.string()}}));
  write_bytes(path("arguments.json"), json::to_text(update).value());
  // The update has overwritten settings.json by now, so the script gets the old contents from a
  // separate file, next to the arguments and the merged result.
  write_bytes(path("before.json"), original_settings);
  const auto verdict = tavelu::testing::reference_json_lines(
      "tests/application/reference/settings_merge.py " + path("before.json").string() + " " +
      path("arguments.json").string() + " " + settings.string());
  ASSERT_EQ(verdict.size(), 1u);
  EXPECT_EQ(verdict[0]["ok"], true) << verdict[0]["why"];

  // The reload request, and the session's own settings taken over.
  ASSERT_EQ(f.session.presentation.size(), 1u);
  EXPECT_EQ(f.session.presentation.requests().front(),
            (json::Value{{"id", "settings.reload"}, {"value", settings.string()}, {"selection_changed", true}}));
  // Tolerance 10 comes from the file, as the update did not name it, and step 3 comes from the
  // update: the session takes over the merged settings, not just the arguments.
  EXPECT_EQ(f.session.selection_defaults.tolerance, 10);
  EXPECT_EQ(f.session.movement_defaults.step, 3u);
  EXPECT_EQ(f.session.presets.active_settings_path, settings);
  // Reading it back gives the file in the writer's form.
  const json::Value read = f.ok("settings.read", {{"path", settings.string()}});
  EXPECT_EQ(read["ui"]["theme"], "light");
  EXPECT_EQ(read["extra"], json::parse(R"([1,2,{"k":"v"}])").value());
}

TEST_F(SettingsActions, RefusedUpdatesLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    const char* target;      // file name in the folder
    const char* contents;    // written there first; null: a symbolic link to settings.json
    json::Value arguments;   // without "path"
    bool contact;
    const char* code;
    const char* message;     // null: only the code is known
  };
  // Each row fails for a different reason. In the last one "document" supplies a "ui" of 3, so the
  // theme that "ui" wants to set has no object to go into.
  const std::vector<Case> cases = {
      {"merged settings refused", "settings.json", original_settings, {{"ui", {{"theme", 5}}}}, false, "settings",
       nullptr},
      {"a movement step out of range", "settings.json", original_settings, {{"movement", {{"step", 0}}}}, false,
       "settings", "Movement steps must be between 1 and 4096 pixels"},
      {"not a settings file", "picture.png", "\x89PNG\r\n\x1a\nrest", {{"document", json::Value::object()}}, false,
       "invalid_arguments", "A settings update replaces only a settings file"},
      {"a link", "link.json", nullptr, {{"ui", {{"theme", "light"}}}}, false, "invalid_arguments",
       "Settings paths must not name a symbolic link"},
      {"a file that does not parse", "broken.json", "{\"ui\":", {{"ui", {{"theme", "light"}}}}, false, "settings",
       nullptr},
      // A library that changes needs an idle session.
      {"a contact on the session's file", "settings.json", original_settings,
       {{"brush_presets", {{"version", 1}, {"next_id", 2}, {"items", json::Value::array()}}}}, true, "stroke_active",
       "Finish the current contact before changing the preset library"},
      {"a section that is no object", "settings.json", original_settings,
       {{"document", {{"ui", 3}}}, {"ui", {{"theme", "light"}}}}, false, "invalid_arguments",
       "The settings section ui is not an object to merge into"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that no case depends on the one before and the link always
    // has a target to point to.
    write_bytes(path("settings.json"), original_settings);
    const fs::path target = path(c.target);
    if (c.contents != nullptr) {
      if (target.filename() != "settings.json") write_bytes(target, c.contents);
    } else {
      fs::remove(target);
      fs::create_symlink(path("settings.json"), target);
    }
    // For the link this reads through to settings.json, so the comparison after the refusal also
    // shows that its target was not written.
    const std::string before = file_bytes(target);
    WorkbenchFixture f(headless_client, 64, 48, false);
    if (c.contact) {
      // A "down" without an "up" leaves the contact open while the update is tried.
      ASSERT_TRUE(f.run("canvas.pointer", {{"phase", "down"}, {"x", 5}, {"y", 5}}).ok());
    }
    json::Value arguments = c.arguments;
    arguments["path"] = target.string();
    const ActionError error = f.refusal("settings.update", arguments);
    EXPECT_EQ(error.code, c.code);
    if (c.message != nullptr) {
      EXPECT_EQ(error.message, c.message);
    }
    EXPECT_EQ(file_bytes(target), before);
    EXPECT_EQ(file_bytes(path("settings.json")), original_settings);
    // A refusal must leave no temporary file beside the settings and, as the next checks show,
    // neither a reload request nor an adopted path in the session.
    EXPECT_FALSE(fs::exists(path("settings.json.tmp")));
    EXPECT_EQ(f.session.presentation.size(), 0u);
    EXPECT_EQ(f.session.presets.active_settings_path, std::nullopt);
  }
}

TEST_F(SettingsActions, OtherFilesAreWrittenButLeaveTheSessionAlone) {
  WorkbenchFixture f;
  f.session.presets.active_settings_path = path("settings.json");
  // These two entries stand for values changed during the session, which override the defaults
  // from the settings file.
  f.session.state_entries["movement.options"] = json::Value{{"step", 9}};
  f.session.state_entries["selection.options"] = json::Value{{"tolerance", 1}};
  const fs::path other = path("other.json");
  f.ok("settings.update", {{"path", other.string()}, {"selection", {{"tolerance", 99}}}, {"movement", {{"step", 7}}}});
  EXPECT_TRUE(fs::exists(other));
  // The session keeps its defaults of 32 and 1, although other.json was just written with 99 and
  // 7. The reload request is still sent, with the other file's path.
  EXPECT_EQ(f.session.selection_defaults.tolerance, 32);
  EXPECT_EQ(f.session.movement_defaults.step, 1u);
  EXPECT_TRUE(f.session.state_entries.contains("movement.options"));
  EXPECT_TRUE(f.session.state_entries.contains("selection.options"));
  EXPECT_EQ(f.session.presentation.requests().back(),
            (json::Value{{"id", "settings.reload"}, {"value", other.string()}, {"selection_changed", true}}));

  // The session's own file: changed sections drop their overrides, equal
  // ones keep them.
  const fs::path own = path("settings.json");
  // The "." in the path spells the same file differently, and it must still count as the session's
  // own. Tolerance 32 equals the current default, so selection_changed is false and both overrides
  // stay.
  f.ok("settings.update", {{"path", (folder_ / "." / "settings.json").string()}, {"selection", {{"tolerance", 32}}}});
  EXPECT_FALSE(f.session.presentation.requests().back()["selection_changed"]);
  EXPECT_TRUE(f.session.state_entries.contains("selection.options"));
  EXPECT_TRUE(f.session.state_entries.contains("movement.options"));
  // Now both sections differ from the defaults, 32 to 40 and 1 to 5, so both overrides go and the
  // new values take effect.
  f.ok("settings.update", {{"path", own.string()}, {"selection", {{"tolerance", 40}}}, {"movement", {{"step", 5}}}});
  EXPECT_FALSE(f.session.state_entries.contains("selection.options"));
  EXPECT_FALSE(f.session.state_entries.contains("movement.options"));
  EXPECT_EQ(f.session.selection_defaults.tolerance, 40);
  EXPECT_EQ(f.session.movement_defaults.step, 5u);
}

TEST_F(SettingsActions, ReadGivesDefaultsForNothingAndRefusesNonsense) {
  WorkbenchFixture f;
  // A missing file is no error: reading it gives the default settings, without a "brush_presets"
  // section.
  const json::Value defaults = f.ok("settings.read", {{"path", path("missing.json").string()}});
  EXPECT_EQ(defaults["version"], 1);
  EXPECT_EQ(defaults["selection"], (json::Value{{"contiguous", true}, {"sample_merged", false}, {"tolerance", 32}}));
  EXPECT_FALSE(defaults.contains("brush_presets"));
  // Valid JSON, but its root is an array, so the refusal comes from the check of the root and not
  // from the parser.
  write_bytes(path("bad.json"), "[]");
  const ActionError error = f.refusal("settings.read", {{"path", path("bad.json").string()}});
  EXPECT_EQ(error, new_action_error("settings", "settings.json must contain a root object"));
}

}  // namespace
}  // namespace tavelu::application
