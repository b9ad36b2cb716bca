// The dock layout at start: a missing file, a file that does not load (kept
// byte for byte by every later save), a saved arrangement with its backup
// from before the toolbox, and the first save after a start.

#include "desktop/docking/layout_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/docking/default_layout.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/tab_reconciliation.h"
#include "desktop/docking/tree_edits.h"
#include "layout_file_fixture.h"
#include "temp_folder.h"

namespace tavelu::desktop {
namespace {

using namespace testing;

// Runs the start-up load and the save against a real folder that each test gets fresh and that is
// removed afterwards. start() reads whatever file the test has put there, and save() takes that
// result, including any load error, back to the same path. A test therefore writes its file first,
// then starts, then saves; a second start() plays the part of the next program run.
// default_layout() builds the arrangement that a start without a usable file is expected to give.
struct StartFixture : ::testing::Test {
  void SetUp() override {
    folder = make_temp_folder("dock-layout-start");
    ASSERT_FALSE(folder.empty());
    settings = folder / "settings.json";
    file = dock_layout_file_path(settings);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  DockLayoutStart start() { return load_dock_layout(settings, appearance, panels); }

  // The default arrangement the start-up uses.
  DockLayout default_layout() const {
    DockLayout expected = build_default_dock_layout(appearance, startup_dock_width(appearance));
    // The start-up result has been reconciled with the panel table, so the expected layout needs
    // the same step after it is built.
    reconcile_dock_tabs(expected, panels, std::nullopt);
    return expected;
  }

  LayoutSaveResult save(const DockLayoutStart& started, bool capture_pending = false) {
    // The fields are filled by position, so their order here has to follow the struct's
    // declaration.
    return save_active_workspace_layout(
        ActiveLayoutSave{started.layouts, started.layout, nullptr, panels, file, capture_pending});
  }

  std::filesystem::path folder;
  std::filesystem::path settings;
  std::filesystem::path file;
  // Shared by start() and default_layout(); if the two used different appearances, the dock width
  // and with it the expected layout could differ.
  configuration::Appearance appearance;
  PanelTable panels = builtin_panels();
};

TEST_F(StartFixture, WithoutAFileTheDefaultIsTheOneNamedLayout) {
  EXPECT_EQ(file, folder / "workspace.json");
  const DockLayoutStart started = start();
  EXPECT_EQ(started.layout, default_layout());
  EXPECT_EQ(started.status_text, std::nullopt);
  EXPECT_EQ(started.layouts.load_error, std::nullopt);
  EXPECT_EQ(started.layouts.active, "Default");
  ASSERT_EQ(started.layouts.layouts.size(), 1u);
  // The named layout is held as JSON, so it goes through text and the normal reader to be compared
  // as a layout.
  const auto stored = read_workspace_layout_snapshot(json::to_text(started.layouts.layouts.at("Default")).value());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->layout, started.layout);
  // The current text is that of the layout alone, without the version and known panels of a
  // snapshot.
  EXPECT_EQ(started.layouts.current_text, dock_layout_to_json_text(started.layout).value());

  // The first save writes the file, which reads back as the arrangement.
  EXPECT_EQ(save(started).outcome, LayoutSaveOutcome::saved);
  const DockLayoutStart again = start();
  EXPECT_EQ(again.layout, started.layout);
  EXPECT_EQ(again.layouts.layouts, started.layouts.layouts);
  EXPECT_EQ(again.status_text, std::nullopt);
  // Nothing while a capture is pending.
  EXPECT_EQ(save(again, true).outcome, LayoutSaveOutcome::deferred);
}

TEST_F(StartFixture, AFileThatDoesNotLoadIsNeverOverwritten) {
  std::string nine_mebibytes = file_text(canvas_snapshot(), nullptr, json::Value::object());
  // Pads a complete file with spaces to 9437184 bytes, over the limit of 8388608, so the size is
  // what gets it refused and not its content.
  nine_mebibytes.append(9 * 1024 * 1024 - nine_mebibytes.size(), ' ');
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // Each case pairs the bytes with the exact message. The cut-off JSON is 13 characters long,
  // which is the column its message names.
  const Case cases[] = {
      {"not JSON", "{\"version\":2,", "EOF while parsing a value at line 1 column 13"},
      {"too large", nine_mebibytes, "Workspace file exceeds 8 MiB"},
      {"not UTF-8", std::string("{\"a\":\"\xff\"}"), "stream did not contain valid UTF-8"},
      {"17 layouts", file_text(canvas_snapshot(), nullptr,
                               [] {
                                 json::Value layouts = json::Value::object();
                                 // Each name has to be distinct, or the object would end up with
                                 // fewer than 17 members.
                                 for (std::size_t i = 0; i < 17; ++i) layouts[numbered("L", i)] = canvas_snapshot();
                                 return layouts;
                               }()),
       "Invalid workspace layout inventory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(file, c.bytes);
    // A second copy of the bytes, to compare with after the failed save.
    write_bytes(folder / "original", c.bytes);
    const DockLayoutStart started = start();
    EXPECT_EQ(started.status_text, "Workspace File Not Loaded: " + c.message);
    // The stored error is the bare message; the status text above puts its prefix in front of the
    // same words.
    EXPECT_EQ(started.layouts.load_error, c.message);
    EXPECT_EQ(started.layout, default_layout());
    EXPECT_EQ(started.layouts.active, "Default");

    // The load error travels to the save inside started.layouts, and the save answers with the
    // same message instead of writing.
    const LayoutSaveResult saved = save(started);
    EXPECT_EQ(saved.outcome, LayoutSaveOutcome::failed);
    EXPECT_EQ(saved.status_text, "Layout Save Failed: Workspace file preserved: " + c.message);
    EXPECT_TRUE(same_bytes(file, folder / "original"));
  }
  // A folder where the file should be is left alone too.
  std::filesystem::remove(file);
  // The last case left a regular file under this name, so it had to be removed before a folder
  // could take its place.
  std::filesystem::create_directory(file);
  const DockLayoutStart started = start();
  ASSERT_TRUE(started.layouts.load_error.has_value());
  EXPECT_EQ(save(started).outcome, LayoutSaveOutcome::failed);
  // A save that replaced the path with a file would fail here.
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(StartFixture, ALayoutFromBeforeTheToolboxIsBackedUpOnce) {
  // The earlier form: one snapshot whose panels predate the toolbox.
  DockLayout old = layout({main_surface({split(SplitAxis::horizontal, 0.7f), leaf({tab(PanelKind::canvas)}),
                                         leaf({tab(PanelKind::navigator), tab(PanelKind::layers)})})});
  PanelTable old_panels = builtin_panels();
  // The snapshot lists the ids of the table it is written with as its known panels. Without these
  // two ids, the saved file looks like one from a program that did not have the panels yet.
  old_panels.erase("toolbox");
  old_panels.erase("tool-options");
  const std::string text = layout_snapshot_to_json_text(old, old_panels).value();
  write_bytes(file, text);
  const auto backup = layout_backup_file_path(settings);
  EXPECT_EQ(backup, folder / "workspace.before-plugin-windows.json");

  const DockLayoutStart started = start();
  EXPECT_EQ(started.status_text, std::nullopt);
  // The backup holds the file's text as it was, not the adapted layout.
  EXPECT_EQ(read_bytes(backup), text);
  // Adapted to the panels of now: the toolbox came in.
  EXPECT_TRUE(find_tab(started.layout, tab(PanelKind::tools)).has_value());
  EXPECT_TRUE(find_tab(started.layout, tab(PanelKind::tool_options)).has_value());
  EXPECT_EQ(started.layouts.active, "Default");
  // The current text follows the adapted layout, so it differs from the text in the file.
  EXPECT_EQ(started.layouts.current_text, dock_layout_to_json_text(started.layout).value());

  // An existing backup is never replaced.
  write_bytes(backup, "kept");
  // The test has not called save since the file was written, and the backup path now holds other
  // content, so a start that rewrote the backup would show in the next check.
  start();
  EXPECT_EQ(read_bytes(backup), "kept");
}

}  // namespace
}  // namespace tavelu::desktop
