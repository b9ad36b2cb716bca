// The dock layout file: what its reader refuses and with which message, the
// earlier single-snapshot form, the limits, and the writer (member order,
// the 8 MiB bound, what it will not replace, a file kept after a failed read).

#include "desktop/docking/workspace_layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/docking/layout_text.h"
#include "layout_file_fixture.h"
#include "temp_folder.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Builds that many valid layouts, named "Layout 0" upwards, so that a test of the inventory limit
// fails on the count and not on the content.
json::Value named(std::size_t count) {
  json::Value layouts = json::Value::object();
  for (std::size_t i = 0; i < count; ++i) layouts[numbered("Layout ", i)] = canvas_snapshot();
  return layouts;
}

// Replaces only the known panels of a valid snapshot, so a refusal can come from nothing else. The
// value may be of a wrong type on purpose.
json::Value with_known_panels(json::Value known) {
  json::Value snapshot = canvas_snapshot();
  snapshot["known_panels"] = std::move(known);
  return snapshot;
}

TEST(WorkspaceLayoutsFile, ReaderRefusals) {
  const json::Value good = canvas_snapshot();
  json::Value extra = json::parse(file_text(good, nullptr, json::Value::object())).value();
  extra["extra"] = 1;
  json::Value no_current = extra;
  // This value was copied from the one with the extra member, so that member has to go too.
  // Otherwise the text would have two faults and the expected message would depend on which is
  // found first.
  no_current.erase("extra");
  no_current.erase("current");
  json::Value no_layouts = json::parse(file_text(good, nullptr, json::Value::object())).value();
  no_layouts.erase("layouts");
  json::Value ids = json::Value::array();
  // One more than the 128 known panels a snapshot may list.
  for (std::size_t i = 0; i < 129; ++i) ids.push_back(numbered("p", i));
  json::Value bad_current = good;
  bad_current["dock"]["surfaces"] = json::Value::array();
  json::Value version_float = json::parse(file_text(good, nullptr, json::Value::object())).value();
  // A float is written as 2.0 and does not count as the integer version 2, so the text is read as
  // an earlier file and then fails as a snapshot.
  version_float["version"] = 2.0;

  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Each text has one fault, and the whole message is compared. Lines and columns count from 1:
  // the cut text {"version":2, is 13 characters long, so its end is column 13. In the other, the
  // brace stands behind two spaces, the nine characters of "current" in quotes, a colon and a
  // space, at column 14.
  const std::vector<Case> cases = {
      {"17 layouts", file_text(good, nullptr, named(17)), "Invalid workspace layout inventory"},
      {"a name with a leading space", file_text(good, nullptr, {{" Paint", good}}), "Invalid workspace layout inventory"},
      {"a name of 65 characters", file_text(good, nullptr, {{std::string(65, 'n'), good}}),
       "Invalid workspace layout inventory"},
      {"a name with a control character", file_text(good, nullptr, {{"Paint\x7f", good}}),
       "Invalid workspace layout inventory"},
      {"an active name that is no layout", file_text(good, "Paint", {{"Sketch", good}}),
       "Invalid workspace layout inventory"},
      {"an extra member", extra.dump(),
       "unknown field `extra`, expected one of `version`, `current`, `active`, `layouts`"},
      {"no current member", no_current.dump(), "missing field `current`"},
      {"no layouts member", no_layouts.dump(), "missing field `layouts`"},
      {"an active number", file_text(good, 5, json::Value::object()), "invalid type: integer `5`, expected a string"},
      {"layouts as a list", file_text(good, nullptr, json::Value::array()), "invalid type: sequence, expected a map"},
      {"a current that is no snapshot", file_text(bad_current, nullptr, json::Value::object()),
       "Invalid workspace layout snapshot"},
      {"a stored layout that is no snapshot", file_text(good, nullptr, {{"Paint", 3}}),
       "Invalid workspace layout snapshot"},
      {"129 known panels", file_text(with_known_panels(ids), nullptr, json::Value::object()),
       "Workspace panel inventory exceeds its limit"},
      {"a known panel of 257 bytes",
       file_text(good, nullptr, {{"Paint", with_known_panels({std::string(257, 'p')})}}),
       "Workspace panel inventory exceeds its limit"},
      {"a known panel that is no string", file_text(with_known_panels({"a", 1}), nullptr, json::Value::object()),
       "invalid type: integer `1`, expected a string"},
      {"version 2.0 reads as an earlier file, which is no snapshot", version_float.dump(),
       "Invalid workspace layout snapshot"},
      // The JSON reference tool's texts for these.
      {"cut short", "{\"version\":2,", "EOF while parsing a value at line 1 column 13"},
      {"a missing value", "{\"version\":2,\n  \"current\": }", "expected value at line 2 column 14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_workspace_layouts_file(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.message);
  }
}

TEST(WorkspaceLayoutsFile, ReadsTheNamedLayouts) {
  const json::Value good = canvas_snapshot();
  json::Value layouts = named(16);
  // Sixteen layouts and this one make 17; removing "Layout 0" brings the count back to 16, the
  // most that is accepted. The name has 64 characters, the longest accepted, so both limits are
  // met in one file.
  layouts[std::string(64, 'n')] = good;
  layouts.erase("Layout 0");
  const std::string text = file_text(good, "Layout 3", layouts);
  const auto read = read_workspace_layouts_file(text);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->active, "Layout 3");
  EXPECT_EQ(read->layouts.size(), 16u);
  EXPECT_EQ(read->layouts.at("Layout 5"), good);
  // The current snapshot is kept as text in the form to_text gives it, not as a parsed value like
  // the named layouts.
  EXPECT_EQ(read->current_text, json::to_text(good).value());
  EXPECT_EQ(read->load_error, std::nullopt);
  EXPECT_TRUE(read->new_layout_name.empty());

  // No active name, null or absent.
  EXPECT_EQ(read_workspace_layouts_file(file_text(good, nullptr, named(1)))->active, std::nullopt);
  json::Value absent = json::parse(file_text(good, nullptr, named(1))).value();
  // A missing "active" reads like null. A missing "current" or "layouts" is an error instead.
  absent.erase("active");
  EXPECT_EQ(read_workspace_layouts_file(absent.dump())->active, std::nullopt);
}

TEST(WorkspaceLayoutsFile, AnEarlierFileIsOneSnapshotNamedDefault) {
  for (const char* version : {"1", "absent"}) {
    SCOPED_TRACE(version);
    json::Value snapshot = canvas_snapshot();
    // A snapshot without a version is accepted as an earlier file just like one with version 1.
    if (std::string(version) == "absent") snapshot.erase("version");
    const std::string text = snapshot.dump(2);
    const auto read = read_workspace_layouts_file(text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->active, "Default");
    ASSERT_EQ(read->layouts.size(), 1u);
    // The snapshot is taken over as it is: where the version was absent, none is added.
    EXPECT_EQ(read->layouts.at("Default"), snapshot);
    // For an earlier file the current text equals the text of the whole file, since the file is
    // itself the one snapshot.
    EXPECT_EQ(read->current_text, text);
  }
}

TEST(WorkspaceLayoutsFile, ReadsAtMostEightMebibytes) {
  const std::string text = file_text(canvas_snapshot(), nullptr, json::Value::object());
  // Newlines after the closing brace are white space in JSON, so the padding changes the size and
  // nothing else.
  const std::string padded = text + std::string(max_workspace_file_bytes - text.size(), '\n');
  // 8 * 1024 * 1024 = 8388608 bytes. A file of exactly this size is read, and one more newline
  // makes it too large.
  ASSERT_EQ(padded.size(), 8388608u);
  EXPECT_TRUE(read_workspace_layouts_file(padded).ok());
  const auto over = read_workspace_layouts_file(padded + "\n");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "Workspace file exceeds 8 MiB");
}

TEST(WorkspaceLayoutsFile, WritesItsMembersInOrder) {
  WorkspaceLayouts layouts;
  layouts.active = "B";
  // The version is given before the dock here, yet the text checked below has "dock" first, so the
  // order inside a snapshot does not follow the order it was built in.
  layouts.layouts["B"] = json::Value{{"version", 1}, {"dock", canvas_snapshot()["dock"]}};
  // Added after "B" but written before it: the layouts come out in order of their names.
  layouts.layouts["A"] = canvas_snapshot();
  const json::Value current = canvas_snapshot();
  const auto text = workspace_layouts_file_text(layouts, current);
  ASSERT_TRUE(text.ok());
  // The outer members have a fixed order of their own: version, current, active, layouts. They are
  // not sorted by name, or "active" would come first.
  EXPECT_TRUE(text->starts_with("{\n  \"version\": 2,\n  \"current\": {\n    \"dock\": {")) << text->substr(0, 80);
  // Searched for instead of compared at a fixed place, because the length of the current snapshot
  // comes before it. The one string proves that active and layouts follow each other and that "A"
  // is the first layout.
  const std::size_t active = text->find("\n  \"active\": \"B\",\n  \"layouts\": {\n    \"A\": {");
  EXPECT_NE(active, std::string::npos);
  EXPECT_NE(text->find("\n    \"B\": {\n      \"dock\": {"), std::string::npos);
  // The text ends with the closing brace, without a newline behind it.
  EXPECT_TRUE(text->ends_with("\n  }\n}"));
  // And it reads back.
  const auto read = read_workspace_layouts_file(*text);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->layouts, layouts.layouts);
  EXPECT_EQ(read->active, "B");

  layouts.active.reset();
  // No active layout is written as null; the member is not left out.
  EXPECT_NE(workspace_layouts_file_text(layouts, current)->find("\n  \"active\": null,\n"), std::string::npos);
}

TEST(WorkspaceLayoutsFile, WritesAtMostEightMebibytes) {
  // Snapshots may carry members the reader passes over; fifteen of 600 kB
  // make a file over the bound.
  WorkspaceLayouts layouts;
  // Fifteen stays within the limit of 16 layouts, so only the size can be refused: 15 * 600000 =
  // 9000000 bytes, over the 8388608 allowed.
  for (std::size_t i = 0; i < 15; ++i) {
    json::Value snapshot = canvas_snapshot();
    snapshot["padding"] = std::string(600000, 'x');
    layouts.layouts[numbered("Layout ", i)] = std::move(snapshot);
  }
  const auto text = workspace_layouts_file_text(layouts, canvas_snapshot());
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "Workspace file exceeds 8 MiB");
}

TEST(WorkspaceLayoutsFile, WritesOnlyOverALayoutFile) {
  const auto folder = make_temp_folder("dock-layout-file");
  ASSERT_FALSE(folder.empty());
  const auto path = folder / "workspace.json";
  const json::Value snapshot = canvas_snapshot();
  WorkspaceLayouts layouts;

  // Nothing exists at the path yet, so this write creates the file. The later writes to the same
  // path find a layout file there.
  ASSERT_TRUE(write_workspace_layouts_file(layouts, snapshot, path).ok());
  const auto first = read_workspace_layouts_file(read_bytes(path));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->current_text, json::to_text(snapshot).value());
  // A successful write must leave no temporary file beside the layout file.
  EXPECT_FALSE(std::filesystem::exists(folder / "workspace.json.tmp"));
  // Over its own file again.
  EXPECT_TRUE(write_workspace_layouts_file(layouts, snapshot, path).ok());

  // A snapshot that is no layout is refused before anything is written.
  const auto refused = write_workspace_layouts_file(layouts, json::Value{{"dock", 1}}, path);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Invalid workspace layout snapshot");

  const auto foreign = folder / "notes.json";
  write_bytes(foreign, "my notes\n");
  const auto link = folder / "link.json";
  // The link points to a valid layout file, so it can only be refused for being a link. Its
  // content would have been accepted.
  std::filesystem::create_symlink(path, link);
  const auto directory = folder / "folder.json";
  std::filesystem::create_directory(directory);
  struct Case {
    std::filesystem::path path;
    const char* message;
  };
  // A directory gets the same message as a file with other content; only the symbolic link has a
  // message of its own.
  const Case cases[] = {
      {foreign, "The workspace layout file path holds another kind of file"},
      {link, "The workspace layout file must not be a symbolic link"},
      {directory, "The workspace layout file path holds another kind of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto written = write_workspace_layouts_file(layouts, snapshot, c.path);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), c.message);
  }
  // A refusal must come before the target is touched: the foreign file keeps its bytes and the
  // link is still a link, not replaced by a regular file.
  EXPECT_EQ(read_bytes(foreign), "my notes\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::filesystem::remove_all(folder);
}

TEST(WorkspaceLayoutsFile, AFileThatFailedToLoadIsPreserved) {
  const auto folder = make_temp_folder("dock-layout-file");
  ASSERT_FALSE(folder.empty());
  const auto path = folder / "workspace.json";
  write_bytes(path, "{\"version\":2,");
  // A second copy of the same bytes, for comparing with the file after the refused write.
  write_bytes(folder / "original", "{\"version\":2,");
  WorkspaceLayouts layouts;
  // Set by hand to the message the reader gives for this text. While it is set the writer refuses,
  // although the snapshot passed in is valid, and puts the message behind "Workspace file
  // preserved: ".
  layouts.load_error = "EOF while parsing a value at line 1 column 13";
  const auto written = write_workspace_layouts_file(layouts, canvas_snapshot(), path);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "Workspace file preserved: EOF while parsing a value at line 1 column 13");
  EXPECT_TRUE(same_bytes(path, folder / "original"));
  std::filesystem::remove_all(folder);
}

TEST(WorkspaceLayoutsFile, SnapshotValueLimits) {
  json::Value ids = json::Value::array();
  // Both limits are met at once: 128 ids of 256 bytes each. The letters repeat after 26 ids, so
  // the list holds duplicates, and these are accepted.
  for (int i = 0; i < 128; ++i) ids.push_back(std::string(256, static_cast<char>('a' + i % 26)));
  EXPECT_TRUE(validate_layout_snapshot_value(with_known_panels(ids)).ok());
  // The 129th id is short, so the count alone causes the refusal.
  ids.push_back("one more");
  EXPECT_EQ(validate_layout_snapshot_value(with_known_panels(ids)).error(), "Workspace panel inventory exceeds its limit");
  // Null is refused as a wrong type; it does not stand for an empty list.
  EXPECT_EQ(validate_layout_snapshot_value(with_known_panels(nullptr)).error(),
            "invalid type: null, expected a sequence");
  EXPECT_EQ(validate_layout_snapshot_value(json::Value("text")).error(), "Invalid workspace layout snapshot");
}

}  // namespace
}  // namespace tavelu::desktop
