// The exact lookup and the placeholder patterns, on small catalogs written
// out in each case; expected texts follow from the lookup's own steps.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "i18n/thread_translation.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct LanguageEntries {
  Language language;
  Entries entries;
};

// Builds a catalog from the listed languages only; the others keep empty maps. Where a language
// lists a key twice, the later text replaces the earlier one. The maps are moved on, because the
// derived tables come from them and the catalog serves them through map().
SharedCatalog catalog_of(const std::vector<LanguageEntries>& languages) {
  CatalogMaps maps;
  for (const auto& [language, entries] : languages)
    for (const auto& [key, text] : entries) maps[language_index(language)].insert_or_assign(key, text);
  return derive_catalog_tables(std::move(maps));
}

struct Case {
  const char* name;
  std::vector<LanguageEntries> catalog;
  Language language;
  const char* text;
  const char* expected;
};

// A Chinese source text is led back to its key through the alias table, which inverts the Chinese
// entries: "图层" gives "Layers", and Japanese then shows "レイヤー" for that key. "画笔" gives "Brush",
// which has no Japanese entry here, so the key itself is shown. Where two keys share a Chinese
// text, the greater in byte order wins whatever the order of entry: "Colour" beats "Color" because
// u is greater than r.
TEST(TranslationLookup, ExactLookupsAndAliases) {
  // Two entries, of which the Japanese cases translate only "Layers", so that one alias ends in a
  // translation and the other in its bare key.
  const Entries chinese = {{"Layers", "图层"}, {"Brush", "画笔"}};
  const std::vector<Case> cases = {
      {"a translated text", {{Language::ja, {{"Layers", "レイヤー"}}}}, Language::ja, "Layers", "レイヤー"},
      {"a text without an entry stays", {{Language::ja, {{"Layers", "レイヤー"}}}}, Language::ja, "Brush", "Brush"},
      {"another language's entry is not used", {{Language::ko, {{"Layers", "레이어"}}}}, Language::ja, "Layers",
       "Layers"},
      {"English shows a Chinese source text as its key", {{Language::zh_cn, chinese}}, Language::en, "图层", "Layers"},
      {"English leaves a Chinese text without an entry", {{Language::zh_cn, chinese}}, Language::en, "橡皮擦",
       "橡皮擦"},
      {"Japanese shows an aliased Chinese text in Japanese",
       {{Language::zh_cn, chinese}, {Language::ja, {{"Layers", "レイヤー"}}}}, Language::ja, "图层", "レイヤー"},
      {"Japanese falls back to the English key of an aliased Chinese text",
       {{Language::zh_cn, chinese}, {Language::ja, {{"Layers", "レイヤー"}}}}, Language::ja, "画笔", "Brush"},
      {"Chinese shows its own text unchanged", {{Language::zh_cn, chinese}}, Language::zh_cn, "画笔", "画笔"},
      {"a Korean translation is not translated again", {{Language::ko, {{"Layers", "레이어"}, {"레이어", "X"}}}},
       Language::ko, "레이어", "레이어"},
      {"of keys with one Chinese text the greatest wins",
       {{Language::zh_cn, {{"Colour", "颜色"}, {"Color", "颜色"}}}}, Language::en, "颜色", "Colour"},
      {"plugin keys make no alias", {{Language::zh_cn, {{"@plugin/p/Layers", "图层"}}}}, Language::en, "图层",
       "图层"},
      {"plugin keys keep nothing as it is",
       {{Language::ko, {{"@plugin/p/Layers", "레이어"}, {"레이어", "X"}}}}, Language::ko, "레이어", "X"},
      {"the alias is taken on the first ideograph of the whole text",
       {{Language::zh_cn, {{"Layer 2", "图层 2"}}}}, Language::en, "图层 2", "Layer 2"},
      {"kana alone look up no alias", {{Language::zh_cn, {{"Layers", "レイヤー"}}}}, Language::en, "レイヤー",
       "レイヤー"},
  };
  for (const Case& c : cases) {
    const SharedCatalog catalog = catalog_of(c.catalog);
    // No key in these cases holds a placeholder, so the exact lookup and the full translation must
    // agree on each of them.
    EXPECT_EQ(lookup_catalog_text(*catalog, c.language, c.text), c.expected) << c.name;
    EXPECT_EQ(translate_catalog_text(*catalog, c.language, c.text).view(), c.expected) << c.name;
  }
}

// A key is matched from left to right without going back: a capture ends at the first occurrence
// of the literal after it. "Range 1-2-3 xyz" against "Range {}-{} xyz" gives 1 and then 2-3.
// "Layer 5 px px" fails against "Layer {} px", because the capture ends at the first " px" and the
// second is left over.
TEST(TranslationLookup, PlaceholderPatterns) {
  const std::vector<Case> cases = {
      {"a number carried over", {{Language::ja, {{"Layer {}", "レイヤー {}"}}}}, Language::ja, "Layer 7",
       "レイヤー 7"},
      {"named placeholders placed by name",
       {{Language::ja, {{"Result: {width} × {height} px", "結果: 高さ {height} × 幅 {width} px"}}}}, Language::ja,
       "Result: 1200 × 900 px", "結果: 高さ 900 × 幅 1200 px"},
      {"positional placeholders with a format", {{Language::ko, {{"Layer {:02}", "레이어 {:02}"}}}}, Language::ko,
       "Layer 07", "레이어 07"},
      {"a hexadecimal placeholder", {{Language::zh_cn, {{"Picked Color  #{:06X}", "已取色  #{:06X}"}}}},
       Language::zh_cn, "Picked Color  #FFA500", "已取色  #FFA500"},
      {"three positional values in order",
       {{Language::ja,
         {{"{} Conflicts between {} and {}", "{} は {} と {} で重複しています"},
          {"Open Artwork", "作品を開く"},
          {"Save Project", "プロジェクトを保存"}}}},
       Language::ja, "2 Conflicts between Open Artwork and Save Project",
       "2 は 作品を開く と プロジェクトを保存 で重複しています"},
      {"the first pattern in byte order wins",
       {{Language::ja, {{"Layer {}", "A{}"}, {"Layer {}.5", "B{}"}}}}, Language::ja, "Layer 7.5", "A7.5"},
      {"English never tries patterns", {{Language::zh_cn, {{"Layer {}", "图层 {}"}}}}, Language::en, "Layer 7",
       "Layer 7"},
      {"a key with two ASCII letters is no pattern", {{Language::ja, {{"{} px", "{} ピクセル"}}}}, Language::ja,
       "5 px", "5 px"},
      {"a key with {{ is no pattern", {{Language::ja, {{"Layer {{}}", "レイヤー {}"}}}}, Language::ja, "Layer {}",
       "Layer {}"},
      {"an unclosed brace is no pattern", {{Language::ja, {{"Layer {", "レイヤー {"}}}}, Language::ja, "Layer 7",
       "Layer 7"},
      {"text left after the last piece fails", {{Language::ja, {{"Layer {} px", "レイヤー {} px"}}}}, Language::ja,
       "Layer 5 px px", "Layer 5 px px"},
      {"a placeholder stops at the first following literal",
       {{Language::ja, {{"Range {}-{} xyz", "範囲 {} 〜 {}"}}}}, Language::ja, "Range 1-2-3 xyz",
       "範囲 1 〜 2-3"},
      {"an empty literal between two placeholders fails", {{Language::ja, {{"{}{} items", "{}{} 個"}}}},
       Language::ja, "12 items", "12 items"},
      {"a translation that needs a capture the key lacks fails",
       {{Language::ja, {{"Layer {count} xyz", "{other} レイヤー"}}}}, Language::ja, "Layer 4 xyz", "Layer 4 xyz"},
      {"a failing pattern yields to the next",
       {{Language::ja, {{"Layer {a} xyz", "{b}"}, {"Layer {} xyz", "レイヤー {} xyz"}}}}, Language::ja,
       "Layer 4 xyz", "レイヤー 4 xyz"},
      {"a key captured twice keeps its last capture", {{Language::ja, {{"{a} and {a} xyz", "{a}!"}}}},
       Language::ja, "1 and 2 xyz", "2!"},
      {"a name is shown translated whole", {{Language::ja, {{"Open {}", "{} を開く"}, {"Canvas", "キャンバス"}}}},
       Language::ja, "Open Canvas", "キャンバス を開く"},
      {"a pattern translated in another language only does nothing",
       {{Language::ko, {{"Layer {}", "레이어 {}"}}}}, Language::ja, "Layer 7", "Layer 7"},
      {"an exact entry comes before the patterns",
       {{Language::ja, {{"Layer {}", "レイヤー {}"}, {"Layer 1", "背景"}}}}, Language::ja, "Layer 1", "背景"},
      {"a plugin key serves as a pattern too", {{Language::ja, {{"@plugin/p/Step {}", "ステップ {}"}}}},
       Language::ja, "@plugin/p/Step 3", "ステップ 3"},
  };
  // Patterns are tried in byte order of their keys, and a failed one hands over to the next.
  // "Layer {a} xyz" comes before "Layer {} xyz" because a is smaller than }, but its translation
  // asks for {b}, which was not captured, so the second supplies the text. "Layer {}" precedes
  // "Layer {}.5" as its prefix and takes 7.5 whole.
  for (const Case& c : cases) {
    const SharedCatalog catalog = catalog_of(c.catalog);
    EXPECT_EQ(translate_catalog_text(*catalog, c.language, c.text).view(), c.expected) << c.name;
  }
}

// A placeholder takes a value (a number, a name), never words of a text the
// catalog does not know: such a text stays whole in its own words.
TEST(TranslationLookup, APlaceholderTakesOnlyAValue) {
  // The keys are chosen so that their literals also match ordinary sentences. "{} of {} layers"
  // fits "assertion failed: a permutation of the layers" with the captures "assertion failed: a
  // permutation" and "the"; only the check on the captured values turns it down.
  const Entries japanese = {{"Layer {}", "レイヤー {}"},
                            {"{} PNG", "PNG {} 枚"},
                            {"{} of {} layers", "{} / {} レイヤー"},
                            {"Picked Color  #{:06X}", "取得した色  #{:06X}"},
                            {"Level {:.1}", "レベル {:.1}"},
                            {"Duplicate Shortcut in {}", "{} のショートカットが重複しています"},
                            {"Brush Size", "ブラシサイズ"},
                            {"@plugin/p/Step {}", "ステップ {}"}};
  // What a capture may be depends on the placeholder. A plain {} takes a number, a text with its
  // own entry ("Brush Size"), a text that is already a translation, or one without Latin letters.
  // With a format it takes only a number in that form: {:06X} accepts FFA500, while {:.1} refuses
  // FF. An empty capture is refused too.
  const std::vector<Case> cases = {
      {"English words after a pattern's word", {}, Language::ja, "Layer transform requires nontransparent pixels",
       "Layer transform requires nontransparent pixels"},
      {"a single English word", {}, Language::ja, "Transparent PNG", "Transparent PNG"},
      {"words around the literals", {}, Language::ja, "assertion failed: a permutation of the layers",
       "assertion failed: a permutation of the layers"},
      {"a number with words after it", {}, Language::ja, "Layer 5 does not exist", "Layer 5 does not exist"},
      {"nothing to take", {}, Language::ja, "Layer ", "Layer "},
      {"a name without a translation", {}, Language::ja, "Duplicate Shortcut in Opacity",
       "Duplicate Shortcut in Opacity"},
      {"a name translated whole", {}, Language::ja, "Duplicate Shortcut in Brush Size",
       "ブラシサイズ のショートカットが重複しています"},
      {"a name already in the language", {}, Language::ja, "Duplicate Shortcut in ブラシサイズ",
       "ブラシサイズ のショートカットが重複しています"},
      {"a value without Latin letters", {}, Language::ja, "Duplicate Shortcut in #2 (α)",
       "#2 (α) のショートカットが重複しています"},
      {"a negative number", {}, Language::ja, "Layer -3", "レイヤー -3"},
      {"a number with an exponent", {}, Language::ja, "Layer 1e+20", "レイヤー 1e+20"},
      {"hexadecimal digits where the format asks for them", {}, Language::ja, "Picked Color  #FFA500",
       "取得した色  #FFA500"},
      {"a format takes only a number", {}, Language::ja, "Picked Color  #Brush Size",
       "Picked Color  #Brush Size"},
      {"a fraction", {}, Language::ja, "Level 0.5", "レベル 0.5"},
      {"hexadecimal letters are no decimal number", {}, Language::ja, "Level FF", "Level FF"},
      {"counts of layers", {}, Language::ja, "3 of 12 layers", "3 / 12 レイヤー"},
      {"a plugin key is no value of the program's patterns", {}, Language::ja, "@plugin/core/Export PNG",
       "@plugin/core/Export PNG"},
      {"nor of another plugin's", {}, Language::ja, "@plugin/q/Step 3", "@plugin/q/Step 3"},
      {"a plugin key through its own plugin's pattern", {}, Language::ja, "@plugin/p/Step 3", "ステップ 3"},
  };
  // The cases leave their own catalog member empty and share this one, so each text meets the
  // whole set of patterns and not just the one it is aimed at.
  const SharedCatalog catalog = catalog_of({{Language::ja, japanese}});
  for (const Case& c : cases)
    EXPECT_EQ(translate_catalog_text(*catalog, c.language, c.text).view(), c.expected) << c.name;
}

// The pattern list gathers keys across the languages, once each and in byte order: @ comes before
// L, and {{ before {}. "{} px" is missing for its two letters. "Layer {{x}" is listed although it
// cannot be split, and drops out only when the patterns of a language are prepared.
TEST(TranslationCatalog, DerivedTables) {
  const SharedCatalog catalog = catalog_of({
      {Language::en, {{"Layer {}", "Layer {}"}, {"{} px", "{} px"}}},
      {Language::zh_cn, {{"Layer {}", "图层 {}"}, {"Layers", "图层"}, {"@plugin/p/Go {name}", "走"}}},
      {Language::ja, {{"Layer {{x}", "x"}, {"Layers", "レイヤー"}, {"Layer {}", "レイヤー {}"}}},
  });
  EXPECT_EQ(catalog->patterns(),
            (std::vector<std::string>{"@plugin/p/Go {name}", "Layer {{x}", "Layer {}"}));
  // Three Chinese entries give two aliases, since the one under a plugin key makes none.
  ASSERT_EQ(catalog->alias().size(), 2u);
  EXPECT_EQ(catalog->alias().at("图层"), "Layers");
  EXPECT_EQ(catalog->alias().at("图层 {}"), "Layer {}");
  // These sets hold the translations themselves, which lets a text already in the language pass
  // unchanged. "走" is absent because its key belongs to a plugin.
  EXPECT_EQ(catalog->keep_as_is()[language_index(Language::zh_cn)], (TextSet{"图层", "图层 {}"}));
  EXPECT_EQ(catalog->keep_as_is()[language_index(Language::ja)], (TextSet{"x", "レイヤー", "レイヤー {}"}));
  // Only the patterns a language translates, split, are kept for it.
  ASSERT_EQ(catalog->prepared_patterns(Language::ja).size(), 1u);
  // The prefix is the literal before the first placeholder. "Layer {{x}" has a Japanese text but
  // no split, and the plugin key has no Japanese text, so one pattern remains.
  EXPECT_EQ(catalog->prepared_patterns(Language::ja)[0].prefix, "Layer ");
  EXPECT_TRUE(catalog->prepared_patterns(Language::ko).empty());
}

// The addresses are compared here, not just the characters. A result points at the caller's text
// when nothing matched, at the catalog's string on an exact hit, and at its own string when a
// pattern was filled in. In the first two cases it is readable only as long as the caller's text
// or the catalog lives.
TEST(TranslationLookup, AnUnchangedTextIsTheCallersOwn) {
  const SharedCatalog catalog = catalog_of({{Language::ja, {{"Layer {}", "レイヤー {}"}, {"Undo", "取り消し"}}}});
  const char* text = "Brush";
  EXPECT_EQ(translate_catalog_text(*catalog, Language::ja, text).c_str(), text);
  const TranslatedText hit = translate_catalog_text(*catalog, Language::ja, "Undo");
  EXPECT_FALSE(hit.owns_text());
  EXPECT_EQ(hit.c_str(), catalog->map(Language::ja).at("Undo").c_str());
  TranslatedText filled = translate_catalog_text(*catalog, Language::ja, "Layer 3");
  EXPECT_TRUE(filled.owns_text());
  // A moved or copied result keeps its own text readable.
  TranslatedText moved = std::move(filled);
  // The text is 14 bytes long, short enough for the common std::string implementations to store
  // inside the object. Its address then changes with a move or a copy, so a result that held on to
  // the old pointer would show it here.
  TranslatedText copied = moved;
  EXPECT_STREQ(moved.c_str(), "レイヤー 3");
  EXPECT_STREQ(copied.c_str(), "レイヤー 3");
}

// The check runs on a new thread because the catalog is installed per thread, and this one has had
// none. Comparing addresses shows that the caller's own text comes back, even for "Layer 7" and
// "图层", which patterns or aliases could otherwise change.
TEST(ThreadTranslation, WithoutLanguageFilesEveryTextComesBack) {
  std::thread fresh([] {
    for (const Language language : kLanguages) {
      set_current_language(language);
      for (const char* text : {"Layers", "Layer 7", "图层", "Ready to Paint"})
        EXPECT_EQ(translate_text(language, text).c_str(), text);
    }
  });
  fresh.join();
}

TEST(ThreadTranslation, LanguageAndCatalogBelongToTheirThread) {
  install_thread_translation_catalog(catalog_of({{Language::ja, {{"Layers", "レイヤー"}}}}));
  set_current_language(Language::ja);
  EXPECT_EQ(translate_text(current_language(), "Layers"), "レイヤー");
  // The new thread starts in English and without a catalog although its creator has set both.
  // Passing Language::ja explicitly shows that the catalog is missing there too, not just the
  // language.
  std::thread other([] {
    EXPECT_EQ(current_language(), Language::en);
    EXPECT_EQ(translate_text(Language::ja, "Layers"), "Layers");
  });
  other.join();
  // Tests can share this thread, so both settings are put back; otherwise a later test would start
  // in Japanese with this catalog.
  install_thread_translation_catalog(nullptr);
  set_current_language(Language::en);
  EXPECT_EQ(translate_text(Language::ja, "Layers"), "Layers");
}

}  // namespace
}  // namespace tavelu::i18n
