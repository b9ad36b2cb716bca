// The fonts the program installs, drawn in its frames: the language list
// names every language in its own script whatever the interface's language,
// strong text in a CJK interface takes the bold face, and names in any
// script are drawn with their own glyphs, bold where the text is strong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "support/frame_text.h"
#include "support/glyph_ink.h"
#include "ui/fonts/font_set.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;
using test::DrawnText;

void write_settings(const AppHarness& harness, const std::string& text) {
  fs::create_directories(harness.config);
  std::ofstream(harness.config / "settings.json") << text;
}

// The Preferences shortcut, the language row searched for, its drop-down
// opened: the names it lists, as drawn.
TEST(InterfaceFonts, TheLanguageListNamesEachLanguageInItsOwnScript) {
  AppHarness harness("language-list");
  harness.use_program_fonts();
  harness.start();
  harness.frames(2);
  harness.ui.key(ui::Key::Comma, true, ui::Modifiers{.ctrl = true});
  harness.ui.key(ui::Key::Comma, false, ui::Modifiers{}, false, 1);
  harness.frames(3);
  ASSERT_TRUE(harness.app->settings_window.open);
  std::vector<DrawnText> texts = test::drawn_texts(harness.ui);
  std::optional<DrawnText> search;
  for (const DrawnText& text : texts)
    if (text.text.starts_with("Search settings:")) search = text;
  ASSERT_TRUE(search);
  harness.ui.click(search->centre());
  harness.frames(3);
  harness.ui.type("ui.language");
  harness.frames(3);
  // The drop-down shows the language in force under the row's id.
  texts = test::drawn_texts(harness.ui);
  std::optional<DrawnText> label, shown;
  for (const DrawnText& text : texts)
    if (text.text == "ui.language") label = text;
  ASSERT_TRUE(label);
  for (const DrawnText& text : texts)
    if (text.text == "English" && text.min.y > label->max.y) shown = text;
  ASSERT_TRUE(shown);
  harness.ui.click(shown->centre());
  harness.frames(3);
  texts = test::drawn_texts(harness.ui);
  for (const char* name : {"English", "简体中文", "日本語", "한국어"})
    EXPECT_TRUE(test::find_drawn_text(texts, name)) << name;
}

// In each CJK interface the strong font draws the characters of a strong
// label ("Layer 01", the active row's) from glyphs of its own, with more
// ink than the regular ones.
TEST(InterfaceFonts, StrongTextIsBoldInEachCjkInterface) {
  struct Case {
    const char* language;
    std::vector<ImWchar> characters;  // of the language file's "Layer {}"
  };
  const Case cases[] = {{"zh-CN", {0x56FE, 0x5C42}}, {"ja", {0x30EC, 0x30A4, 0x30E4, 0x30FC}},
                        {"ko", {0xB808, 0xC774, 0xC5B4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    AppHarness harness("strong-cjk");
    harness.use_program_fonts();
    write_settings(harness, std::string(R"({"version":1,"ui":{"language":")") + c.language + R"("}})");
    App& app = harness.start();
    harness.frames(2);
    const ui::InstalledFonts& fonts = installed_fonts(app);
    ASSERT_NE(fonts.body, nullptr);
    ASSERT_NE(fonts.strong, nullptr);
    ASSERT_NE(fonts.strong, fonts.body);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(harness.ui.context());
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImGui::SetCurrentContext(previous);
    for (const ImWchar character : c.characters) {
      SCOPED_TRACE(character);
      const ImFontGlyph* regular = fonts.body->FindGlyphNoFallback(character);
      const ImFontGlyph* bold = fonts.strong->FindGlyphNoFallback(character);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_GT(test::glyph_ink(atlas, *bold), 1.25 * test::glyph_ink(atlas, *regular));
    }
  }
}

// The code points of a UTF-8 text of the Basic Multilingual Plane.
std::vector<ImWchar> characters(const std::string& text) {
  std::vector<ImWchar> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out.push_back(byte);
      i += 1;
    } else if (byte < 0xE0) {
      out.push_back(static_cast<ImWchar>(((byte & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      i += 2;
    } else {
      out.push_back(static_cast<ImWchar>(((byte & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
      i += 3;
    }
  }
  return out;
}

// A layer renamed and the document saved under a name in a script the
// interface's language does not bake: both are drawn whole, and the active
// layer's strong label draws the name's characters in bold.
TEST(InterfaceFonts, NamesInAnyScriptAreDrawnWithTheirOwnGlyphs) {
  struct Case {
    const char* language;
    std::string layer;
    std::string file;
  };
  const Case cases[] = {{"zh-CN", "背景の線画", "夜の絵.tvl"},
                        {"ko", "背景の線画", "夜の絵.tvl"},
                        {"ja", "배경 선화", "밤의 그림.tvl"},
                        {"en", "배경 선화", "夜の絵.tvl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    AppHarness harness("names-any-script");
    harness.use_program_fonts();
    write_settings(harness, std::string(R"({"version":1,"ui":{"language":")") + c.language + R"("}})");
    App& app = harness.start();
    harness.frames(2);
    ASSERT_TRUE(run_desktop_action(app, "layer.rename", json::Value{{"name", c.layer}}));
    ASSERT_TRUE(run_desktop_action(app, "document.save", json::Value{{"path", (harness.folder / c.file).string()}}));
    harness.frames(6);
    const std::vector<DrawnText> texts = test::drawn_texts(harness.ui);
    const auto drawn = [&texts](const std::string& name) {
      for (const DrawnText& text : texts)
        if (text.text.find(name) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(drawn(c.layer)) << c.layer;
    EXPECT_TRUE(drawn(c.file)) << c.file;

    const ui::InstalledFonts& fonts = installed_fonts(app);
    ASSERT_NE(fonts.body, nullptr);
    ASSERT_NE(fonts.strong, nullptr);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(harness.ui.context());
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImGui::SetCurrentContext(previous);
    for (const ImWchar character : characters(c.layer)) {
      if (character == ' ') continue;
      SCOPED_TRACE(character);
      const ImFontGlyph* regular = fonts.body->FindGlyphNoFallback(character);
      const ImFontGlyph* bold = fonts.strong->FindGlyphNoFallback(character);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_GT(test::glyph_ink(atlas, *bold), 1.25 * test::glyph_ink(atlas, *regular));
    }
  }
}

// Text typed into a field, in a script the English interface bakes none
// of: the field shows it whole.
TEST(InterfaceFonts, TypedTextInAnyScriptIsDrawnWhole) {
  AppHarness harness("typed-any-script");
  harness.use_program_fonts();
  harness.start();
  harness.frames(2);
  const std::optional<DrawnText> field = test::find_drawn_text(test::drawn_texts(harness.ui), "Find Layers");
  ASSERT_TRUE(field);
  harness.ui.click(field->centre());
  harness.frames(3);
  harness.ui.type("밤의 線");
  harness.frames(6);
  EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "밤의 線"));
}

}  // namespace
}  // namespace tavelu::desktop
