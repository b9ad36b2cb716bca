#pragma once
// One immutable set of translations for the four languages, shared between
// threads by reference count: the language maps (map 0 is the embedded
// English catalog), the Chinese alias table, the texts each language keeps as
// they are, and the keys that serve as placeholder patterns. Built only by
// `derive_catalog_tables`.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"
#include "i18n/placeholder_pattern.h"
#include "i18n/translated_text.h"

namespace tavelu::i18n {

// Key to text, ordered by the bytes of the key.
using CatalogMap = std::map<std::string, std::string, std::less<>>;
using CatalogMaps = std::array<CatalogMap, kLanguageCount>;
using TextSet = std::set<std::string, std::less<>>;

// Keys of plugin texts: "@plugin/" + plugin id + "/" + the plugin's text.
inline constexpr std::string_view kPluginKeyPrefix = "@plugin/";

class TranslationCatalog;
using SharedCatalog = std::shared_ptr<const TranslationCatalog>;

// Every key of the four maps that can serve as a pattern, in ascending byte
// order, without repeats.
std::vector<std::string> placeholder_pattern_keys(const CatalogMaps& maps);

// The catalog of the four maps with its derived tables.
SharedCatalog derive_catalog_tables(CatalogMaps maps);

class TranslationCatalog {
 public:
  TranslationCatalog(const TranslationCatalog&) = delete;
  TranslationCatalog& operator=(const TranslationCatalog&) = delete;

  const std::vector<std::string>& patterns() const { return patterns_; }
  const CatalogMaps& maps() const { return maps_; }
  const CatalogMap& map(Language language) const { return maps_[language_index(language)]; }
  // Simplified Chinese text to its English key.
  const CatalogMap& alias() const { return alias_; }
  const std::array<TextSet, kLanguageCount>& keep_as_is() const { return keep_as_is_; }

  // A pattern key with a translation in one language, split once when the
  // catalog is built: the key's and the translation's pieces, and the
  // literal text the key begins and ends with (the quick test).
  struct PreparedPattern {
    std::string_view prefix;
    std::string_view suffix;
    PatternPieces key_pieces;
    PatternPieces text_pieces;
  };
  // The prepared patterns of a language, in the byte order of their keys.
  const std::vector<PreparedPattern>& prepared_patterns(Language language) const {
    return prepared_[language_index(language)];
  }
  // Indices into prepared_patterns(language), in order, of the patterns a
  // text beginning with `first` can match (those with an empty prefix
  // included); `first` is -1 for the empty text.
  const std::vector<std::uint32_t>& pattern_candidates(Language language, int first) const;

 private:
  struct Token {};
  friend SharedCatalog derive_catalog_tables(CatalogMaps maps);

 public:
  explicit TranslationCatalog(Token) {}

 private:
  std::vector<std::string> patterns_;
  CatalogMaps maps_;
  CatalogMap alias_;
  std::array<TextSet, kLanguageCount> keep_as_is_;

  std::array<std::vector<PreparedPattern>, kLanguageCount> prepared_;
  // Per language: 256 lists by the first byte of a text, then the list for
  // the empty text.
  std::array<std::vector<std::vector<std::uint32_t>>, kLanguageCount> candidates_;
};

// The exact lookup: the translation of `text` in `language`, the English key
// of a Chinese text, or `text` itself. The result views the catalog or
// `text`.
std::string_view lookup_catalog_text(const TranslationCatalog& catalog, Language language, std::string_view text);

// The exact lookup, then in a language other than English the placeholder
// patterns ("Layer 7" through "Layer {}"), each placeholder taking only a
// value: a number, or a name translated whole (translated then), already in
// the language or without Latin letters; a plugin key only through its own
// plugin's patterns. Never fails; an unchanged text is `text` itself,
// borrowed.
TranslatedText translate_catalog_text(const TranslationCatalog& catalog, Language language, std::string_view text);

}  // namespace tavelu::i18n
