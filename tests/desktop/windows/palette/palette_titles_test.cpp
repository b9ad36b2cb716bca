// The command palette as a user reads it in each translated interface: the
// commands every panel gets ("Dock Left: Layers") are listed in the
// interface's language, with the program's own fonts drawing them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "common/json/json.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// The titles of the commands each panel gets, window commands then panel
// group commands.
constexpr const char* command_titles[] = {
    "Show Window",       "Hide Window",      "Focus Window",      "Float Window",     "Dock Left",
    "Dock Right",        "Dock Top",         "Dock Bottom",       "Group as Tabs",    "Minimize Window",
    "Maximize Window",   "Restore Window",   "Float Panel Group", "Hide Panel Group", "Dock Group Left",
    "Dock Group Right",  "Dock Group Top",   "Dock Group Bottom", "Merge Panel Group as Tabs"};

TEST(PaletteTitles, WindowCommandRowsAreShownInTheInterfacesLanguage) {
  for (const char* code : {"zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    AppHarness harness("palette-titles");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const json::Value texts = language_file(code);
    const auto translated = [&](const std::string& english) { return translated_text(texts, english); };
    std::set<std::string> english, wanted;
    for (const auto& [id, panel] : app.runtime->registry.panels) {
      for (const char* command : command_titles) {
        english.insert(std::string(command) + ": " + panel.title);
        wanted.insert(translated(command) + ": " + translated(panel.title));
      }
    }
    ASSERT_GE(english.size(), 19u * 10);

    // The palette's shortcut, then the key let go with its modifiers.
    harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.palette);
    harness.ui.type("window.");
    harness.frames(3);
    const std::size_t listed = app.actions.dialogs.palette->ranked_rows.size();
    ASSERT_GE(listed, english.size());

    // Down the list by the wheel over its rows, reading each frame.
    std::set<std::string> seen;
    std::vector<std::string> english_rows;
    std::optional<ImVec2> rows;
    for (int step = 0; step < 400 && seen.size() < wanted.size() && seen.size() + english_rows.size() < english.size();
         ++step) {
      for (const test::DrawnText& text : test::drawn_texts(harness.ui)) {
        const bool in_english = english.contains(text.text);
        if (in_english && std::find(english_rows.begin(), english_rows.end(), text.text) == english_rows.end())
          english_rows.push_back(text.text);
        if (wanted.contains(text.text)) seen.insert(text.text);
        if (!rows && (in_english || wanted.contains(text.text))) rows = text.centre();
      }
      ASSERT_TRUE(rows) << "no window command row is drawn";
      harness.ui.move_pointer(*rows);
      harness.ui.wheel(0, -2);
      harness.frames(2);
    }
    EXPECT_TRUE(english_rows.empty()) << english_rows.size() << " rows in English, the first " << english_rows.front();
    for (const std::string& title : wanted) EXPECT_TRUE(seen.contains(title)) << title;
  }
}

}  // namespace
}  // namespace tavelu::desktop
