// New Canvas's custom background as a user of a translated interface picks
// it: Ctrl+N, the background list, Custom Color, then the swatch. The picker
// names its two swatches in that language, as the settings window's does.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

TEST(NewCanvasColour, TheCustomBackgroundsPickerNamesItsSwatchesInTheInterfaceLanguage) {
  for (const char* code : {"ja", "zh-CN", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    AppHarness harness("new-canvas-colour");
    start_in_language(harness, code);
    const auto drawn = [&](const std::string& text) {
      return test::find_drawn_text(test::drawn_texts(harness.ui), text);
    };
    const auto click_text = [&](const std::string& text) {
      std::optional<test::DrawnText> found;
      for (int i = 0; i < 10 && !(found = drawn(text)); ++i) harness.frame();
      ASSERT_TRUE(found.has_value()) << text;
      harness.ui.click(found->centre());
      harness.frames(3);
    };
    harness.ui.tap(ui::Key::N, ui::Modifiers{.ctrl = true});
    harness.frames(4);
    // The Illustration preset starts transparent.
    click_text(translated_text(texts, "Transparent"));
    click_text(translated_text(texts, "Custom Color"));
    // The swatch stands left of the colour's text.
    std::optional<test::DrawnText> hex;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.text.size() == 7 && text.text[0] == '#') hex = text;
    ASSERT_TRUE(hex.has_value());
    harness.ui.click(ImVec2(hex->min.x - 20, hex->centre().y));
    harness.frames(3);
    for (const char* name : {"Current", "Original"}) {
      const std::string shown = translated_text(texts, name);
      ASSERT_NE(shown, name) << "no translation";
      EXPECT_TRUE(drawn(shown).has_value()) << shown;
      EXPECT_FALSE(drawn(name).has_value()) << name;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
