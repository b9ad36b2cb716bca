#include "windowing/system_fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/utf8.h"
#include "support/glyph_ink.h"
#include "ui/fonts/font_set.h"
#include "ui/fonts/icon_font.h"

namespace tavelu::windowing {
namespace {

struct ScriptCase {
  ui::CjkScript script;
  const char* language;
  // A glyph a label of that language needs: 图 (zh-CN), あ (ja), 레 (ko).
  ImWchar sample;
};

TEST(SystemFonts, EachLanguageBakesItsCjkGlyphsOverTheLatinFonts) {
  const ScriptCase cases[] = {{ui::CjkScript::simplified_chinese, "zh-CN", 0x56FE},
                              {ui::CjkScript::japanese, "ja", 0x3042},
                              {ui::CjkScript::korean, "ko", 0xB808}};
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.language);
    const ui::FontSources sources = find_system_fonts(c.script);
    ASSERT_TRUE(sources.latin && sources.latin_strong && sources.cjk) << "fonts-dejavu-core and fonts-noto-cjk";
    EXPECT_NE(sources.latin->path, sources.latin_strong->path);
    ui::FontSet set;
    ui::InstalledFonts fonts;
    ImFontAtlas atlas;
    fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16});
    ASSERT_TRUE(set.build(atlas, fonts));
    for (ImFont* font : {fonts.body, fonts.small, fonts.heading, fonts.strong, fonts.monospace}) {
      ASSERT_NE(font, nullptr);
      EXPECT_NE(font->FindGlyphNoFallback(c.sample), nullptr);
      EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    }
    EXPECT_EQ(fonts.body->FontSize, 13);
    EXPECT_EQ(fonts.heading->FontSize, 16);
    EXPECT_TRUE(fonts.strong_defined);
    EXPECT_EQ(fonts.families.proportional, (std::vector<std::string>{"Latin", "Default", "Chinese"}));
    EXPECT_EQ(fonts.families.strong, (std::vector<std::string>{"LatinStrong", "Latin", "Default", "Chinese"}));
    // The window buttons' glyphs: −, □, ❐, ×.
    for (const ImWchar glyph : {ImWchar{0x2212}, ImWchar{0x25A1}, ImWchar{0x2750}, ImWchar{0x00D7}}) EXPECT_NE(fonts.caption->FindGlyphNoFallback(glyph), nullptr);
    for (std::uint32_t icon : ui::icon_code_points)
      EXPECT_NE(fonts.material->FindGlyphNoFallback(static_cast<ImWchar>(icon)), nullptr) << std::hex << icon;
  }
}

// The CJK glyphs are baked at the Latin font's em. Readings of the Debian
// fonts with fontTools: DejaVu Sans's em dash advances exactly one em and
// its "H" stands 1493 of 2048 units; in Noto Sans CJK, 国 advances one em
// and spans 875 of 1000 units (-80 to 795), 손 advances 920 of 1000.
TEST(SystemFonts, CjkGlyphsShareTheLatinFontsEm) {
  struct Case {
    ui::CjkScript script;
    const char* language;
    ImWchar sample;
    float advance_in_ems;
  };
  const Case cases[] = {{ui::CjkScript::simplified_chinese, "zh-CN", 0x56FD, 1.0f},
                        {ui::CjkScript::japanese, "ja", 0x56FD, 1.0f},
                        {ui::CjkScript::korean, "ko", 0xC190, 0.92f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const ui::FontSources sources = find_system_fonts(c.script);
    ASSERT_TRUE(sources.latin && sources.cjk);
    ui::FontSet set;
    ImFontAtlas atlas;
    const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16});
    ASSERT_TRUE(set.build(atlas, fonts));
    for (ImFont* font : {fonts.body, fonts.small, fonts.heading, fonts.strong}) {
      const ImFontGlyph* em_dash = font->FindGlyphNoFallback(0x2014);
      const ImFontGlyph* sample = font->FindGlyphNoFallback(c.sample);
      ASSERT_NE(em_dash, nullptr);
      ASSERT_NE(sample, nullptr);
      EXPECT_NEAR(sample->AdvanceX, em_dash->AdvanceX * c.advance_in_ems, 0.05f) << font->FontSize;
    }
    // At 13 points an em is 13 × 2048 / 2384 = 11.17 pixels: capitals 8.1
    // high, ideographs 9.8.
    const ImFontGlyph* capital = fonts.body->FindGlyphNoFallback('H');
    const ImFontGlyph* ideograph = fonts.body->FindGlyphNoFallback(0x56FD);
    ASSERT_NE(capital, nullptr);
    if (c.script != ui::CjkScript::korean) {
      ASSERT_NE(ideograph, nullptr);
      EXPECT_GE((ideograph->Y1 - ideograph->Y0) - (capital->Y1 - capital->Y0), 1.0f);
      // The ideograph stays within the line: the fonts share their baseline.
      EXPECT_GE(ideograph->Y0, 0.0f);
      EXPECT_LE(ideograph->Y1, fonts.body->FontSize);
      // In the strong font the ideograph stands on the same baseline.
      const ImFontGlyph* strong_capital = fonts.strong->FindGlyphNoFallback('H');
      const ImFontGlyph* strong_ideograph = fonts.strong->FindGlyphNoFallback(0x56FD);
      ASSERT_NE(strong_capital, nullptr);
      ASSERT_NE(strong_ideograph, nullptr);
      EXPECT_NEAR(strong_ideograph->Y1 - strong_capital->Y1, ideograph->Y1 - capital->Y1, 1.0f);
      EXPECT_NEAR(strong_ideograph->Y1 - strong_ideograph->Y0, ideograph->Y1 - ideograph->Y0, 0.01f);
    }
  }
}

TEST(SystemFonts, OnlyTheLanguageInUseIsBaked) {
  ui::FontSources sources = find_system_fonts(ui::CjkScript::japanese);
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{});
  ASSERT_TRUE(atlas.Build());
  // 레: Hangul, not in the Japanese ranges.
  EXPECT_EQ(fonts.body->FindGlyphNoFallback(0xB808), nullptr);
}

// 辑 (of "编辑", Edit) is outside the common Simplified Chinese range: the
// glyph text of the translations in use brings it in.
TEST(SystemFonts, TheGlyphTextAddsCharactersTheCommonRangeLacks) {
  for (const bool with_text : {false, true}) {
    SCOPED_TRACE(with_text);
    ui::FontSources sources = find_system_fonts(ui::CjkScript::simplified_chinese);
    if (with_text) sources.glyph_text = "\xE7\xBC\x96\xE8\xBE\x91";
    ui::FontSet set;
    ImFontAtlas atlas;
    const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{});
    ASSERT_TRUE(atlas.Build());
    EXPECT_EQ(fonts.body->FindGlyphNoFallback(0x8F91) != nullptr, with_text);
    EXPECT_NE(fonts.body->FindGlyphNoFallback(0x7F16), nullptr);
  }
}

// Strong text draws the CJK characters of the translations in use from the
// bold cut of the language's face (fc-query: NotoSansCJK-Bold.ttc holds
// Noto Sans CJK JP at face 0, KR at 1, SC at 2), standing where the regular
// ones stand; a character outside them is not drawn regular: it waits,
// drawing nothing, until a frame that showed it asks for it in bold.
TEST(SystemFonts, StrongTextTakesBoldCjkGlyphsForTheTextsInUse) {
  struct Case {
    ui::CjkScript script;
    const char* language;
    std::uint32_t face;
    const char* text;                     // a translation's characters
    std::vector<ImWchar> characters;      // ... as code points
    ImWchar outside;                      // a character of the script's range not in it
  };
  const Case cases[] = {
      {ui::CjkScript::japanese, "ja", 0, "レイヤー", {0x30EC, 0x30A4, 0x30E4, 0x30FC}, 0x56FD},
      {ui::CjkScript::korean, "ko", 1, "레이어", {0xB808, 0xC774, 0xC5B4}, 0xC190},
      {ui::CjkScript::simplified_chinese, "zh-CN", 2, "图层", {0x56FE, 0x5C42}, 0x56FD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ui::FontSources sources = find_system_fonts(c.script);
    ASSERT_TRUE(sources.cjk && sources.cjk_strong) << "fonts-noto-cjk";
    EXPECT_EQ(sources.cjk_strong->path.filename(), "NotoSansCJK-Bold.ttc");
    EXPECT_EQ(sources.cjk_strong->face, c.face);
    sources.glyph_text = c.text;
    ui::FontSet set;
    ImFontAtlas atlas;
    const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16});
    ASSERT_TRUE(set.build(atlas, fonts));
    EXPECT_TRUE(fonts.strong_cjk);
    EXPECT_EQ(fonts.families.strong,
              (std::vector<std::string>{"LatinStrong", "Latin", "Default", "ChineseStrong", "Chinese"}));
    for (const ImWchar character : c.characters) {
      SCOPED_TRACE(character);
      const ImFontGlyph* regular = fonts.body->FindGlyphNoFallback(character);
      const ImFontGlyph* bold = fonts.strong->FindGlyphNoFallback(character);
      ASSERT_NE(regular, nullptr);
      ASSERT_NE(bold, nullptr);
      EXPECT_NE(bold->U0, regular->U0);
      EXPECT_GT(test::glyph_ink(atlas, *bold), 1.25 * test::glyph_ink(atlas, *regular));
      EXPECT_NEAR(bold->AdvanceX, regular->AdvanceX, 1.0f);
      EXPECT_NEAR(bold->Y1, regular->Y1, 1.0f);
      EXPECT_NEAR(bold->Y0, regular->Y0, 1.0f);
    }
    const ImFontGlyph* regular = fonts.body->FindGlyphNoFallback(c.outside);
    const ImFontGlyph* strong = fonts.strong->FindGlyphNoFallback(c.outside);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->X1, strong->X0);
    EXPECT_NEAR(strong->AdvanceX, regular->AdvanceX, 1.0f);
    // Asked for, it is bold.
    sources.shown_text.clear();
    append_utf8(sources.shown_text, c.outside);
    ui::FontSet asked;
    ImFontAtlas again;
    const ui::InstalledFonts rebuilt = asked.install(again, sources, ui::FontSizes{12, 13, 16});
    ASSERT_TRUE(asked.build(again, rebuilt));
    const ImFontGlyph* bold = rebuilt.strong->FindGlyphNoFallback(c.outside);
    const ImFontGlyph* plain = rebuilt.body->FindGlyphNoFallback(c.outside);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(test::glyph_ink(again, *bold), 1.25 * test::glyph_ink(again, *plain));
  }
  // Without the bold cut the strong font draws the regular glyphs.
  ui::FontSources sources = find_system_fonts(ui::CjkScript::japanese);
  sources.glyph_text = "レイヤー";
  sources.cjk_strong = ui::FontFile{"/nonexistent/bold.ttc", 0};
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{});
  ASSERT_TRUE(set.build(atlas, fonts));
  EXPECT_FALSE(fonts.strong_cjk);
  EXPECT_EQ(fonts.families.strong, (std::vector<std::string>{"LatinStrong", "Latin", "Default", "Chinese"}));
  ASSERT_NE(fonts.strong->FindGlyphNoFallback(0x30EC), nullptr);
  EXPECT_EQ(fonts.strong->FindGlyphNoFallback(0x30EC)->U0, fonts.body->FindGlyphNoFallback(0x30EC)->U0);
}

// The languages' own names are baked in the regular face whatever the
// language in use: 語 is outside the common Simplified Chinese range the
// English interface bakes, and Hangul outside it altogether. Strong text
// does not draw them regular: they wait there until asked for in bold.
TEST(SystemFonts, TheRegularGlyphTextIsBakedButNotInBold) {
  ui::FontSources sources = find_system_fonts(ui::CjkScript::simplified_chinese);
  sources.regular_glyph_text = "日本語한국어";
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{});
  ASSERT_TRUE(set.build(atlas, fonts));
  EXPECT_FALSE(fonts.strong_cjk);
  for (const ImWchar character : {ImWchar{0x65E5}, ImWchar{0x8A9E}, ImWchar{0xD55C}, ImWchar{0xAD6D}, ImWchar{0xC5B4}}) {
    SCOPED_TRACE(character);
    ASSERT_NE(fonts.body->FindGlyphNoFallback(character), nullptr);
    const ImFontGlyph* strong = fonts.strong->FindGlyphNoFallback(character);
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->X1, strong->X0);
  }
}

TEST(SystemFonts, MissingFilesAreSkipped) {
  struct MissingCase {
    const char* what;
    bool latin, strong, cjk;
    std::vector<std::string> proportional, strong_family;
  };
  const MissingCase cases[] = {
      {"nothing reads", false, false, false, {"Default"}, {"Default"}},
      {"no bold cut", true, false, true, {"Latin", "Default", "Chinese"}, {"Latin", "Default", "Chinese"}},
      {"no CJK font", true, true, false, {"Latin", "Default"}, {"LatinStrong", "Latin", "Default"}},
  };
  const ui::FontSources found = find_system_fonts(ui::CjkScript::korean);
  const ui::FontFile gone{"/nonexistent/font.ttf", 0};
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui::FontSources sources = found;
    if (!c.latin) sources.latin = gone;
    if (!c.strong) sources.latin_strong = gone;
    if (!c.cjk) sources.cjk = gone;
    ui::FontSet set;
    ImFontAtlas atlas;
    const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{});
    ASSERT_TRUE(atlas.Build());
    EXPECT_EQ(fonts.families.proportional, c.proportional);
    EXPECT_EQ(fonts.families.strong, c.strong_family);
    EXPECT_EQ(fonts.strong_defined, c.strong);
    EXPECT_NE(fonts.body->FindGlyphNoFallback('A'), nullptr);
    EXPECT_EQ(fonts.body->FindGlyphNoFallback(0xB808) != nullptr, c.cjk);
  }
}

// A file added at many sizes is opened once: every size of it reads the
// one copy, which the font set holds (the atlas owns none) and lets go
// once the atlas is built, with the atlas's input data, while the glyphs
// baked from it stay.
TEST(SystemFonts, EachFileIsHeldOnceAndGoesWithTheInputData) {
  const ui::FontSources sources = find_system_fonts(ui::CjkScript::simplified_chinese);
  ASSERT_TRUE(sources.latin && sources.cjk);
  std::map<std::filesystem::path, int> opened;
  std::vector<std::weak_ptr<const ui::FontBytes>> files;
  const ui::FontFileOpener mapped = mapped_font_files();
  const ui::FontFileOpener counting = [&](const std::filesystem::path& path) {
    ++opened[path];
    std::shared_ptr<const ui::FontBytes> bytes = mapped(path);
    files.push_back(bytes);
    return bytes;
  };
  ui::FontSet set;
  ImFontAtlas atlas;
  const ui::InstalledFonts fonts = set.install(atlas, sources, ui::FontSizes{12, 13, 16}, counting);
  for (const auto& [path, count] : opened) EXPECT_EQ(count, 1) << path;
  for (const char* name : {"Latin", "LatinStrong", "Chinese"}) {
    SCOPED_TRACE(name);
    std::set<const void*> copies;
    int owners = 0;
    int sizes = 0;
    for (const ImFontConfig& config : atlas.ConfigData) {
      if (std::string_view(config.Name) != name) continue;
      copies.insert(config.FontData);
      owners += config.FontDataOwnedByAtlas ? 1 : 0;
      ++sizes;
    }
    EXPECT_GT(sizes, 1);
    EXPECT_EQ(copies.size(), 1u);
    EXPECT_EQ(owners, 0);
  }
  ASSERT_TRUE(set.build(atlas, fonts));
  EXPECT_TRUE(atlas.ConfigData.empty());
  for (const auto& file : files) EXPECT_TRUE(file.expired());
  EXPECT_NE(fonts.body->FindGlyphNoFallback(0x56FE), nullptr);
  EXPECT_NE(fonts.heading->FindGlyphNoFallback('A'), nullptr);
}

TEST(SystemFonts, AFamilyThatIsNotInstalledIsAbsent) {
  EXPECT_FALSE(find_font_family("No Such Family Anywhere", false).has_value());
}

}  // namespace
}  // namespace tavelu::windowing
