// The fonts the program installs, drawn in its frames: the language list
// names every language in its own script whatever the interface's language,
// strong text in a CJK interface takes the bold face, names in any script
// are drawn with their own glyphs, bold where the text is strong, from the
// system's face for a script no interface face has; a new character is
// baked beside the frames, which go on meanwhile; and every frame shown
// after a language change is whole in the new language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "windowing/glyph_baker.h"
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
  harness.frames(10);
  EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "밤의 線"));
}

// Names in scripts neither the Latin nor the CJK face has: each character
// comes from the face the system offers for it, regular in the name field
// and bold in the active layer's strong label.
TEST(InterfaceFonts, ScriptsNoInterfaceFaceHasComeFromTheSystemsFace) {
  struct Case {
    const char* language;
    std::string name;
  };
  const Case cases[] = {{"en", "สวัสดี"}, {"ko", "नमस्ते"}, {"zh-CN", "ሰላም"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    AppHarness harness("system-face");
    harness.use_program_fonts();
    write_settings(harness, std::string(R"({"version":1,"ui":{"language":")") + c.language + R"("}})");
    App& app = harness.start();
    harness.frames(2);
    ASSERT_TRUE(run_desktop_action(app, "layer.rename", json::Value{{"name", c.name}}));
    harness.frames(10);
    const std::vector<DrawnText> texts = test::drawn_texts(harness.ui);
    int shown = 0;
    for (const DrawnText& text : texts) shown += text.text.find(c.name) != std::string::npos ? 1 : 0;
    EXPECT_GE(shown, 2) << c.name;

    const ui::InstalledFonts& fonts = installed_fonts(app);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(harness.ui.context());
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImGui::SetCurrentContext(previous);
    for (const ImWchar character : characters(c.name)) {
      SCOPED_TRACE(character);
      const ImFontGlyph* regular = fonts.body->FindGlyphNoFallback(character);
      const ImFontGlyph* bold = fonts.strong->FindGlyphNoFallback(character);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_NE(regular->U0, fonts.body->FallbackGlyph->U0);
      if (regular->X1 - regular->X0 >= 3) {
        EXPECT_GT(test::glyph_ink(atlas, *bold), 1.1 * test::glyph_ink(atlas, *regular));
      }
    }
  }
}

// Whether the last frame drew a character the atlas had not baked yet.
bool draws_placeholders(const test::HeadlessUi& ui) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ui.context());
  bool found = false;
  if (const ImDrawData* data = ImGui::GetDrawData(); data != nullptr && data->Valid)
    for (int l = 0; l < data->CmdListsCount && !found; ++l)
      for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer)
        if (vertex.uv.x <= -1.0f && (vertex.uv.y == -2.0f || vertex.uv.y == -3.0f)) found = true;
  ImGui::SetCurrentContext(previous);
  return found;
}

std::string layer_name(const App& app) {
  const auto& records = app.session().document.layers.records;
  return records.empty() ? std::string() : records.back().name;
}

// New characters typed into the layer's name field, one a frame, while the
// glyph baker is held: the atlas is not built again, the frames go on with
// the characters waiting as placeholders, and every key reaches the field;
// let go, the baker's glyphs are put into the atlas and the name is drawn.
TEST(InterfaceFonts, NewCharactersAreBakedBesideTheFramesAndNoKeyIsLost) {
  AppHarness harness("typed-new-characters");
  harness.use_program_fonts();
  App& app = harness.start();
  harness.frames(2);
  glyph_baker(app).hold(true);
  ASSERT_TRUE(run_desktop_action(app, "layer.rename.focus", json::Value::object()));
  harness.frames(3);
  harness.ui.key(ui::Key::A, true, ui::Modifiers{.ctrl = true});
  harness.ui.key(ui::Key::A, false, ui::Modifiers{}, false, 1);
  harness.frames(3);
  const int builds = harness.windows.whole_font_edits();
  const std::string typed = "밤의 線画";
  std::uint64_t frames_while_held = 0;
  for (const char* character : {"밤", "의", " ", "線", "画"}) {
    harness.ui.type(character);
    harness.frames(3);
    frames_while_held += 3;
  }
  EXPECT_TRUE(draws_placeholders(harness.ui));
  EXPECT_EQ(harness.windows.whole_font_edits(), builds);
  EXPECT_FALSE(test::find_drawn_text(test::drawn_texts(harness.ui), typed));
  harness.ui.tap(ui::Key::Enter);
  harness.frames(3);
  EXPECT_EQ(layer_name(app), typed);

  glyph_baker(app).hold(false);
  harness.frames(10);
  EXPECT_FALSE(draws_placeholders(harness.ui));
  bool drawn = false;
  for (const DrawnText& text : test::drawn_texts(harness.ui)) drawn |= text.text.find(typed) != std::string::npos;
  EXPECT_TRUE(drawn);
  EXPECT_EQ(harness.windows.whole_font_edits(), builds);
  EXPECT_GT(frames_while_held, 0u);
}

// Korean to Simplified Chinese in the settings window's language list, then
// Escape, which puts Korean back: every frame shown after each change has
// the search box's hint whole in that language and no character waiting.
TEST(InterfaceFonts, EveryFrameShownAfterALanguageChangeIsWholeInTheNewLanguage) {
  AppHarness harness("language-change-escape");
  harness.use_program_fonts();
  write_settings(harness, R"({"version":1,"ui":{"language":"ko"}})");
  App& app = harness.start();
  harness.frames(2);
  harness.ui.key(ui::Key::Comma, true, ui::Modifiers{.ctrl = true});
  harness.ui.key(ui::Key::Comma, false, ui::Modifiers{}, false, 1);
  harness.frames(3);
  ASSERT_TRUE(app.settings_window.open);
  std::vector<DrawnText> texts = test::drawn_texts(harness.ui);
  std::optional<DrawnText> search;
  for (const DrawnText& text : texts)
    if (text.text.starts_with("설정 검색:")) search = text;
  ASSERT_TRUE(search);
  harness.ui.click(search->centre());
  harness.frames(3);
  harness.ui.type("ui.language");
  harness.frames(3);
  texts = test::drawn_texts(harness.ui);
  std::optional<DrawnText> label, shown;
  for (const DrawnText& text : texts)
    if (text.text == "ui.language") label = text;
  ASSERT_TRUE(label);
  for (const DrawnText& text : texts)
    if (text.text == "한국어" && text.min.y > label->max.y) shown = text;
  ASSERT_TRUE(shown);
  harness.ui.click(shown->centre());
  harness.frames(3);
  const std::optional<DrawnText> chinese = test::find_drawn_text(test::drawn_texts(harness.ui), "简体中文");
  ASSERT_TRUE(chinese);

  const auto every_shown_frame_is_whole = [&](const char* hint, configuration::Language language) {
    // The frame that changes it drew the language before.
    for (int i = 0; i < 8 && app.settings.ui.language != language; ++i) harness.frame();
    ASSERT_EQ(app.settings.ui.language, language);
    int shown_frames = 0;
    for (int i = 0; i < 8; ++i) {
      harness.frame();
      if (!harness.last_frame_shown) continue;
      ++shown_frames;
      EXPECT_EQ(app.settings.ui.language, language);
      EXPECT_FALSE(draws_placeholders(harness.ui)) << "frame " << i;
      EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), hint)) << "frame " << i;
    }
    EXPECT_GT(shown_frames, 4);
  };
  harness.ui.click(chinese->centre());
  every_shown_frame_is_whole("查找工具和命令…", configuration::Language::zh_cn);
  harness.ui.tap(ui::Key::Escape);
  every_shown_frame_is_whole("도구 및 명령 찾기…", configuration::Language::ko);
  EXPECT_FALSE(app.settings_window.open);
}

}  // namespace
}  // namespace tavelu::desktop
