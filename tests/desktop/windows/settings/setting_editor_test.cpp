// The accent colour's picker as a user of a translated interface opens it
// from the settings window: its swatches are named in that language, a
// colour typed into it becomes the row's "#RRGGBB", and the original swatch
// puts the opening colour back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

TEST(SettingEditor, TheAccentPickerNamesItsSwatchesInTheInterfaceLanguage) {
  for (const char* code : {"ja", "zh-CN", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    AppHarness harness("setting-editor-accent");
    start_in_language(harness, code);
    const auto press = [&](ui::Key key, ui::Modifiers modifiers) {
      harness.ui.key(key, true, modifiers);
      harness.ui.key(key, false, ui::Modifiers{}, false, 1);
      harness.frames(3);
    };
    const auto drawn = [&](const std::string& text) {
      return test::find_drawn_text(test::drawn_texts(harness.ui), text);
    };
    // The Preferences shortcut; the search box takes the typing.
    press(ui::Key::Comma, ui::Modifiers{.ctrl = true});
    harness.ui.type("ui.accent");
    harness.frames(3);
    // The swatch stands left of the accent's text.
    const std::optional<test::DrawnText> accent = drawn("#B8A2E4");
    ASSERT_TRUE(accent.has_value());
    harness.ui.click(ImVec2(accent->min.x - 20, accent->centre().y));
    harness.frames(3);
    for (const char* name : {"Current", "Original"}) {
      const std::string shown = translated_text(texts, name);
      ASSERT_NE(shown, name) << "no translation";
      EXPECT_TRUE(drawn(shown).has_value()) << shown;
      EXPECT_FALSE(drawn(name).has_value()) << name;
    }

    // Red typed into the picker's first field.
    const std::optional<test::DrawnText> red = drawn("R:184");
    ASSERT_TRUE(red.has_value());
    harness.ui.click(red->centre());
    harness.frames(1);
    harness.ui.click(red->centre());
    harness.frames(2);
    press(ui::Key::A, ui::Modifiers{.ctrl = true});
    harness.ui.type("255");
    press(ui::Key::Enter, ui::Modifiers{});
    EXPECT_TRUE(drawn("#FFA2E4").has_value());

    const std::optional<test::DrawnText> original = drawn(translated_text(texts, "Original"));
    ASSERT_TRUE(original.has_value());
    harness.ui.click(ImVec2(original->min.x + 8, original->max.y + 12));
    harness.frames(3);
    EXPECT_TRUE(drawn("#B8A2E4").has_value());
  }
}

}  // namespace
}  // namespace tavelu::desktop
