// Every text the program knows, through the program's own language files:
// each one comes out translated whole or in its own words whole, never
// half translated by a placeholder pattern ("レイヤー transform requires
// nontransparent pixels", "PNG @plugin/core/Export transparent 枚").
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "i18n/english_catalog.h"
#include "i18n/labels.h"
#include "i18n/locale_files/external_catalogs.h"
#include "i18n/thread_translation.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {
namespace {

const std::filesystem::path source_dir = TAVELU_SOURCE_DIR;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The English catalog and the three language files the program ships.
CatalogMaps shipped_maps() {
  CatalogMaps maps;
  maps[language_index(Language::en)] = load_english_catalog();
  for (const Language language : {Language::zh_cn, Language::ja, Language::ko}) {
    const auto path = source_dir / "locales" / (std::string(language_code(language)) + ".json");
    auto read = read_language_text(file_text(path));
    EXPECT_TRUE(read.ok()) << path;
    if (read.ok()) maps[language_index(language)] = std::move(read).value();
  }
  return maps;
}

// The ordinary string literals of the C++ files below `folder`, comments
// and raw literals (JSON descriptors) left out; escapes other than \" and
// \\ keep their backslash, which no message holds.
std::set<std::string> string_literals(const std::filesystem::path& folder) {
  std::set<std::string> literals;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string code = file_text(entry.path());
    std::size_t at = 0;
    while (at < code.size()) {
      const char c = code[at];
      if (code.compare(at, 2, "//") == 0) {
        at = code.find('\n', at);
      } else if (code.compare(at, 2, "/*") == 0) {
        at = code.find("*/", at + 2);
        if (at != std::string::npos) at += 2;
      } else if (c == '\'' && at > 0 && std::isalnum(static_cast<unsigned char>(code[at - 1]))) {
        ++at;  // a digit separator
      } else if (c == '\'') {
        at = code.find('\'', at + (code[at + 1] == '\\' ? 3 : 2));
        if (at != std::string::npos) ++at;
      } else if (c == '"' && at > 0 && code[at - 1] == 'R') {
        const std::size_t open = code.find('(', at);
        if (open == std::string::npos) break;
        std::string close(1, ')');
        close.append(code, at + 1, open - at - 1);
        close.push_back('"');
        at = code.find(close, open);
        if (at != std::string::npos) at += close.size();
      } else if (c == '"') {
        std::string literal;
        ++at;
        while (at < code.size() && code[at] != '"' && code[at] != '\n') {
          if (code[at] == '\\' && (code[at + 1] == '"' || code[at + 1] == '\\')) ++at;
          literal += code[at++];
        }
        ++at;
        literals.insert(std::move(literal));
      } else {
        ++at;
      }
    }
  }
  return literals;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool has_three_letters(std::string_view text) {
  return std::count_if(text.begin(), text.end(), is_letter) >= 3;
}

// The runs of two or more Latin letters of a text.
std::vector<std::string> latin_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_letter(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && is_letter(text[end])) ++end;
    if (end - at >= 2) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

class ShippedCatalogs : public ::testing::Test {
 protected:
  void SetUp() override {
    maps_ = shipped_maps();
    catalog_ = derive_catalog_tables(maps_);
    install_thread_translation_catalog(catalog_);
  }
  void TearDown() override { install_thread_translation_catalog(nullptr); }

  // The language file's text of `english`, or `english` where it has none.
  std::string whole(Language language, const std::string& english) const {
    const CatalogMap& map = maps_[language_index(language)];
    const auto found = map.find(english);
    return found != map.end() ? found->second : english;
  }

  CatalogMaps maps_;
  SharedCatalog catalog_;
};

constexpr Language translated_languages[] = {Language::zh_cn, Language::ja, Language::ko};

TEST_F(ShippedCatalogs, EveryInterfaceTextIsItsWholeTranslation) {
  const CatalogMap& english = maps_[language_index(Language::en)];
  ASSERT_GT(english.size(), 1000u);
  for (const Language language : translated_languages)
    for (const auto& [text, same] : english)
      EXPECT_EQ(translate_catalog_text(*catalog_, language, text).view(), whole(language, text))
          << language_code(language) << ": " << text;
}

// A built-in plugin's text without a plugin translation of its own falls
// back to the program's text, whole ("Export transparent PNG").
TEST_F(ShippedCatalogs, EveryInterfaceTextOfEveryBuiltInPlugin) {
  std::vector<std::string> plugins;
  for (const auto& entry : std::filesystem::directory_iterator(source_dir / "src/plugins/packages/builtin"))
    if (entry.is_directory()) plugins.push_back(entry.path().filename().string());
  ASSERT_FALSE(plugins.empty());
  const CatalogMap& english = maps_[language_index(Language::en)];
  for (const Language language : translated_languages)
    for (const std::string& plugin : plugins)
      for (const auto& [text, same] : english) {
        const std::string key = plugin_text_key(plugin, text);
        EXPECT_EQ(translate_catalog_text(*catalog_, language, key).view(), key) << language_code(language) << ": "
                                                                                 << key;
        EXPECT_EQ(translate_plugin_text(plugin, language, text).view(), whole(language, text))
            << language_code(language) << ": " << key;
      }
}

// The messages of the layers below the interface are not in the catalogs:
// one comes out as it is, whichever pattern's words it begins or ends with
// ("Layer transform requires nontransparent pixels", "invalid JSON"), or
// translated through a pattern that took a value ("Layer 7"), holding then
// no Latin word the language's own texts do not use.
TEST_F(ShippedCatalogs, MessagesOfTheLowerLayersStayWhole) {
  std::set<std::string> messages;
  for (const char* folder : {"src/common", "src/engine", "src/plugins", "src/configuration", "src/application",
                             "src/automation", "plugins"})
    messages.merge(string_literals(source_dir / folder));
  ASSERT_TRUE(messages.contains("Layer transform requires nontransparent pixels"));
  const CatalogMap& english = maps_[language_index(Language::en)];
  for (const Language language : translated_languages) {
    const CatalogMap& map = maps_[language_index(language)];
    std::set<std::string> own_words;
    for (const auto& [key, text] : map)
      for (std::string& word : latin_words(text)) own_words.insert(std::move(word));
    for (const std::string& message : messages) {
      if (!has_three_letters(message) || english.contains(message) || map.contains(message)) continue;
      const std::string shown = translate_catalog_text(*catalog_, language, message).str();
      if (shown == message) continue;
      for (const std::string& word : latin_words(shown))
        EXPECT_TRUE(own_words.contains(word)) << language_code(language) << ": " << message << " -> " << shown;
    }
  }
}

}  // namespace
}  // namespace tavelu::i18n
