// Texts the program composes from a catalog pattern and its values, kept
// to be shown later: shown from the pattern's translation with each value
// as it is, whatever words it holds; a plain text still goes through the
// catalog's own lookup.
#include "i18n/composed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/thread_translation.h"

namespace tavelu::i18n {
namespace {

// Korean is filled, Chinese gets one entry, and Japanese is left without any, so the tests can
// tell a translation from the fall-back to the English pattern.
class ComposedTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogMaps maps;
    const std::vector<std::pair<std::string, std::string>> korean = {
        {"Screenshot Saved: {}", "스크린샷을 저장했습니다: {}"},
        {"Layout Save Failed: {}", "레이아웃을 저장하지 못했습니다: {}"},
        {"Workspace file preserved: {}", "작업 공간 파일을 보존했습니다: {}"},
        {"Result: {width} × {height} px", "결과: 높이 {height} × 너비 {width} px"},
        {"Removed Journals {} ({:.1} MiB)", "저널 {}개({:.1} MiB)를 삭제했습니다"},
        {"Workspace file exceeds 8 MiB", "작업 공간 파일이 8 MiB를 넘습니다"},
        {"Layer {}", "레이어 {}"},
    };
    for (const auto& [key, text] : korean) maps[language_index(Language::ko)][key] = text;
    // This entry is for the opposite direction: a text that arrives already in Chinese is traced
    // back to its English key. Korean has no entry for that key, so a Korean reader sees "Repeated
    // member" as well.
    maps[language_index(Language::zh_cn)]["Repeated member"] = "字段重复";
    // The maps are moved into the derived tables, so they must be complete before this call and
    // not be used after it.
    install_thread_translation_catalog(derive_catalog_tables(std::move(maps)));
  }
  // The catalog belongs to the thread, and further tests run on the same one. Without this reset
  // they would start with these texts installed.
  void TearDown() override { install_thread_translation_catalog(nullptr); }
};

TEST_F(ComposedTexts, APatternIsShownTranslatedWithItsValuesAsTheyAre) {
  struct Case {
    const char* name;
    // Composed once and then shown in three languages, so the language has to be picked when the
    // text is shown, not when it is built.
    ComposedText text;
    const char* english;
    const char* korean;
  };
  // The width and height case catches values placed by position: the Korean pattern names height
  // first, so 640 and 480 must swap places. In the journals case {:.1} rounds 2.26 to 2.3, and the
  // translated pattern carries the same format. The two nested cases differ in the inner value:
  // one is composed and keeps the parser's message in English, the other is plain and is looked up
  // as a whole.
  const std::vector<Case> cases = {
      {"a path", compose_text("Screenshot Saved: {}", {"/home/kim/Layer shots/cap.png"}),
       "Screenshot Saved: /home/kim/Layer shots/cap.png", "스크린샷을 저장했습니다: /home/kim/Layer shots/cap.png"},
      {"a message in its own words", compose_text("Screenshot Saved: {}", {"Layer transform requires pixels"}),
       "Screenshot Saved: Layer transform requires pixels",
       "스크린샷을 저장했습니다: Layer transform requires pixels"},
      {"a value that is a catalog text stays as it is", compose_text("Screenshot Saved: {}", {"Layer 7"}),
       "Screenshot Saved: Layer 7", "스크린샷을 저장했습니다: Layer 7"},
      {"named values placed by name", compose_text("Result: {width} × {height} px", {arg("width", 640), arg("height", 480)}),
       "Result: 640 × 480 px", "결과: 높이 480 × 너비 640 px"},
      {"a number written as its placeholder says",
       compose_text("Removed Journals {} ({:.1} MiB)", {3, 2.26}), "Removed Journals 3 (2.3 MiB)",
       "저널 3개(2.3 MiB)를 삭제했습니다"},
      {"a composed value in the same language",
       compose_text("Layout Save Failed: {}",
                    {compose_text("Workspace file preserved: {}", {"EOF while parsing a value at line 1 column 13"})}),
       "Layout Save Failed: Workspace file preserved: EOF while parsing a value at line 1 column 13",
       "레이아웃을 저장하지 못했습니다: 작업 공간 파일을 보존했습니다: EOF while parsing a value at line 1 column 13"},
      {"a plain value through the catalog",
       compose_text("Layout Save Failed: {}", {ComposedText("Workspace file exceeds 8 MiB")}),
       "Layout Save Failed: Workspace file exceeds 8 MiB", "레이아웃을 저장하지 못했습니다: 작업 공간 파일이 8 MiB를 넘습니다"},
      {"a pattern without a translation", compose_text("Pen Input Unavailable: {}", {"no tablet"}),
       "Pen Input Unavailable: no tablet", "Pen Input Unavailable: no tablet"},
      {"a placeholder without its value stays", compose_text("Screenshot Saved: {}", {}), "Screenshot Saved: {}",
       "스크린샷을 저장했습니다: {}"},
  };
  for (const Case& c : cases) {
    // The stored text is the English pattern with its values filled in, whatever language is shown
    // later.
    EXPECT_EQ(c.text.text(), c.english) << c.name;
    EXPECT_EQ(shown_text(c.text, Language::en).view(), c.english) << c.name;
    EXPECT_EQ(shown_text(c.text, Language::ko).view(), c.korean) << c.name;
    // The Japanese map has no entries, so the pattern itself stands in for its translation and the
    // result equals the English one.
    EXPECT_EQ(shown_text(c.text, Language::ja).view(), c.english) << c.name;
  }
}

// A text whose origin is not known keeps the lookup's rule: a pattern takes
// only a value it can tell from words, else the text stays whole.
TEST_F(ComposedTexts, APlainTextGoesThroughTheCatalog) {
  struct Case {
    const char* name;
    const char* text;
    const char* korean;
    const char* english;
  };
  // "Layer 7" has no entry of its own; it matches "Layer {}" because 7 is a number, which gives
  // "레이어 7". The screenshot path shows the contrast with a composed text: the same words made with
  // compose_text would be translated.
  const std::vector<Case> cases = {
      {"a catalog text", "Workspace file exceeds 8 MiB", "작업 공간 파일이 8 MiB를 넘습니다",
       "Workspace file exceeds 8 MiB"},
      {"a number through a pattern", "Layer 7", "레이어 7", "Layer 7"},
      {"words after a pattern's word stay whole", "Layer transform requires pixels", "Layer transform requires pixels",
       "Layer transform requires pixels"},
      {"a path after a pattern's words stays whole", "Screenshot Saved: /tmp/cap.png", "Screenshot Saved: /tmp/cap.png",
       "Screenshot Saved: /tmp/cap.png"},
      {"a message written in Chinese", "字段重复", "Repeated member", "Repeated member"},
  };
  for (const Case& c : cases) {
    const ComposedText text(c.text);
    EXPECT_FALSE(text.composed()) << c.name;
    EXPECT_EQ(text.text(), c.text) << c.name;
    EXPECT_EQ(shown_text(text, Language::ko).view(), c.korean) << c.name;
    EXPECT_EQ(shown_text(text, Language::en).view(), c.english) << c.name;
  }
}

TEST_F(ComposedTexts, EqualWhenMadeAlike) {
  const ComposedText saved = compose_text("Screenshot Saved: {}", {"/tmp/a.png"});
  EXPECT_EQ(saved, compose_text("Screenshot Saved: {}", {"/tmp/a.png"}));
  EXPECT_FALSE(saved == compose_text("Screenshot Saved: {}", {"/tmp/b.png"}));
  // The same words, one of them composed: not the same text.
  EXPECT_FALSE(saved == ComposedText("Screenshot Saved: /tmp/a.png"));
  // Comparing with a bare string looks at the English words alone. If the literal were turned into
  // a ComposedText first, this would fail like the comparison above.
  EXPECT_EQ(saved, "Screenshot Saved: /tmp/a.png");
  ComposedText cleared = saved;
  cleared.clear();
  EXPECT_TRUE(cleared.empty());
  // Clearing must drop the pattern along with the words; a leftover pattern could still be shown
  // for a text that counts as empty.
  EXPECT_FALSE(cleared.composed());
}

}  // namespace
}  // namespace tavelu::i18n
