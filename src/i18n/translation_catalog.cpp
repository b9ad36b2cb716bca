#include "i18n/translation_catalog.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace tavelu::i18n {
namespace {

bool is_plugin_key(std::string_view key) { return key.starts_with(kPluginKeyPrefix); }

// Whether the text holds a character from U+3400 to U+9FFF (CJK ideographs
// and Extension A): in UTF-8 three bytes whose lead byte is E3 (second byte
// 90 or above) to E9.
bool has_cjk_ideograph(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t index = 0; index + 2 < size; ++index) {
    const unsigned char lead = bytes[index];
    if (lead < 0xE3 || lead > 0xE9) continue;
    const unsigned char second = bytes[index + 1];
    const unsigned char third = bytes[index + 2];
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) continue;
    if (lead == 0xE3 && second < 0x90) continue;
    return true;
  }
  return false;
}

struct Capture {
  std::string key;
  std::string_view text;
};

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A value the code writes for a number: an optional sign, digits, an
// optional fraction and exponent; hexadecimal digits where the placeholder
// asks for them.
bool is_number_text(std::string_view placeholder, std::string_view text) {
  const bool hexadecimal = placeholder.starts_with("{:") && (placeholder.ends_with("X}") || placeholder.ends_with("x}"));
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  if (hexadecimal)
    return std::all_of(text.begin(), text.end(), [](char c) {
      return is_ascii_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
  // The shortest form of a large or small floating-point value has an exponent.
  if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
    if (exponent.empty() || !std::all_of(exponent.begin(), exponent.end(), is_ascii_digit)) return false;
    text = text.substr(0, e);
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return false;
  return std::all_of(whole.begin(), whole.end(), is_ascii_digit) &&
         std::all_of(fraction.begin(), fraction.end(), is_ascii_digit);
}

// What a placeholder's capture shows in `language`, or nothing when the
// placeholder may not take it: a number as it is; a name the catalog
// translates whole, translated; a text already in that language, or one
// without a Latin letter, as it is. Anything else is words of a text the
// pattern does not know ("Layer transform requires ..."), which must not
// come out half translated.
std::optional<std::string_view> shown_capture(const TranslationCatalog& catalog, Language language,
                                              std::string_view placeholder, std::string_view captured) {
  if (is_number_text(placeholder, captured)) return captured;
  if (placeholder.starts_with("{:") || captured.empty()) return std::nullopt;
  const std::string_view translated = lookup_catalog_text(catalog, language, captured);
  if (translated != captured) return translated;
  const TextSet& kept = catalog.keep_as_is()[language_index(language)];
  if (kept.find(captured) != kept.end()) return captured;
  if (std::none_of(captured.begin(), captured.end(), is_ascii_letter)) return captured;
  return std::nullopt;
}

std::string positional_key(std::size_t index) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  return std::string(digits, end);
}

// Matches `text` against the key's pieces from left to right, without
// backtracking, and builds the translation from the captures.
std::optional<std::string> apply_pattern(const TranslationCatalog& catalog, Language language,
                                         const TranslationCatalog::PreparedPattern& pattern, std::string_view text) {
  const PatternPieces& pieces = pattern.key_pieces;
  if (!text.starts_with(pieces[0])) return std::nullopt;
  std::size_t place = pieces[0].size();
  std::vector<Capture> captures;
  std::size_t positional = 0;
  for (std::size_t index = 1; index < pieces.size(); index += 2) {
    const std::string_view placeholder = pieces[index];
    const std::string_view literal = pieces[index + 1];
    std::string_view captured;
    if (literal.empty()) {
      if (index + 1 != pieces.size() - 1) return std::nullopt;
      captured = text.substr(place);
      place = text.size();
    } else {
      const std::size_t found = text.find(literal, place);
      if (found == std::string_view::npos) return std::nullopt;
      captured = text.substr(place, found - place);
      place = found + literal.size();
    }
    const std::optional<std::string_view> shown = shown_capture(catalog, language, placeholder, captured);
    if (!shown) return std::nullopt;
    captured = *shown;
    std::string key = is_positional_placeholder(placeholder) ? positional_key(positional++)
                                                              : std::string(placeholder_name(placeholder));
    const auto same = std::find_if(captures.begin(), captures.end(), [&](const Capture& c) { return c.key == key; });
    if (same != captures.end())
      same->text = captured;
    else
      captures.push_back(Capture{std::move(key), captured});
  }
  if (place != text.size()) return std::nullopt;

  std::string result;
  positional = 0;
  for (std::size_t index = 0; index < pattern.text_pieces.size(); ++index) {
    const std::string_view piece = pattern.text_pieces[index];
    if (index % 2 == 0) {
      result += piece;
      continue;
    }
    const std::string key =
        is_positional_placeholder(piece) ? positional_key(positional++) : std::string(placeholder_name(piece));
    const auto found = std::find_if(captures.begin(), captures.end(), [&](const Capture& c) { return c.key == key; });
    if (found == captures.end()) return std::nullopt;
    result += found->text;
  }
  return result;
}

constexpr std::size_t kEmptyTextSlot = 256;

// "@plugin/" + id + "/" of a plugin key, or empty for any other text.
std::string_view plugin_key_prefix(std::string_view text) {
  if (!is_plugin_key(text)) return {};
  const std::size_t slash = text.find('/', kPluginKeyPrefix.size());
  return slash == std::string_view::npos ? text : text.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> placeholder_pattern_keys(const CatalogMaps& maps) {
  std::vector<std::string> keys;
  for (const CatalogMap& map : maps)
    for (const auto& [key, text] : map)
      if (is_placeholder_pattern_key(key)) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

SharedCatalog derive_catalog_tables(CatalogMaps maps) {
  auto catalog = std::make_shared<TranslationCatalog>(TranslationCatalog::Token{});
  TranslationCatalog& c = *catalog;
  c.maps_ = std::move(maps);
  c.patterns_ = placeholder_pattern_keys(c.maps_);

  // Keys ascend, so of several keys with one text the greatest stays.
  for (const auto& [key, text] : c.maps_[language_index(Language::zh_cn)])
    if (!is_plugin_key(key)) c.alias_.insert_or_assign(text, key);
  for (std::size_t language = 0; language < kLanguageCount; ++language)
    for (const auto& [key, text] : c.maps_[language])
      if (!is_plugin_key(key)) c.keep_as_is_[language].insert(text);

  // A pattern without a translation in a language never succeeds there, so
  // only the translated ones are kept, split once.
  for (const Language language : kLanguages) {
    if (language == Language::en) continue;
    const std::size_t slot = language_index(language);
    auto& prepared = c.prepared_[slot];
    for (const std::string& key : c.patterns_) {
      const std::string_view text = lookup_catalog_text(c, language, key);
      if (text == key) continue;
      auto key_pieces = split_placeholder_pattern(key);
      auto text_pieces = split_placeholder_pattern(text);
      if (!key_pieces || !text_pieces) continue;
      const std::string_view prefix = key_pieces->front();
      const std::string_view suffix = key_pieces->back();
      prepared.push_back({prefix, suffix, std::move(*key_pieces), std::move(*text_pieces)});
    }
    auto& candidates = c.candidates_[slot];
    candidates.assign(kEmptyTextSlot + 1, {});
    for (std::uint32_t index = 0; index < prepared.size(); ++index) {
      const std::string_view prefix = prepared[index].prefix;
      if (prefix.empty()) {
        for (auto& list : candidates) list.push_back(index);
      } else {
        candidates[static_cast<unsigned char>(prefix.front())].push_back(index);
      }
    }
  }
  return catalog;
}

const std::vector<std::uint32_t>& TranslationCatalog::pattern_candidates(Language language, int first) const {
  static const std::vector<std::uint32_t> none;
  const auto& lists = candidates_[language_index(language)];
  if (lists.empty()) return none;
  return lists[first < 0 ? kEmptyTextSlot : static_cast<std::size_t>(first)];
}

std::string_view lookup_catalog_text(const TranslationCatalog& catalog, Language language, std::string_view text) {
  const bool english = language == Language::en;
  if (!english) {
    const TextSet& kept = catalog.keep_as_is()[language_index(language)];
    if (kept.find(text) != kept.end()) return text;
  }
  std::string_view source = text;
  if (has_cjk_ideograph(text)) {
    const auto alias = catalog.alias().find(text);
    if (alias != catalog.alias().end()) source = alias->second;
  }
  if (!english) {
    const CatalogMap& map = catalog.map(language);
    const auto found = map.find(source);
    if (found != map.end()) return found->second;
  }
  return source;
}

TranslatedText translate_catalog_text(const TranslationCatalog& catalog, Language language, std::string_view text) {
  const std::string_view exact = lookup_catalog_text(catalog, language, text);
  if (language == Language::en || exact != text) return TranslatedText::borrowed(exact);
  const auto& prepared = catalog.prepared_patterns(language);
  const int first = text.empty() ? -1 : static_cast<unsigned char>(text.front());
  // A plugin key goes only through its own plugin's patterns: no
  // placeholder may take the key's "@plugin/id/" ("{} PNG" of
  // "@plugin/core/Export PNG").
  const std::string_view plugin = plugin_key_prefix(text);
  for (const std::uint32_t index : catalog.pattern_candidates(language, first)) {
    const auto& pattern = prepared[index];
    if (!text.starts_with(pattern.prefix) || !text.ends_with(pattern.suffix)) continue;
    if (!pattern.prefix.starts_with(plugin)) continue;
    if (auto result = apply_pattern(catalog, language, pattern, text)) return TranslatedText::owned(std::move(*result));
  }
  return TranslatedText::borrowed(text);
}

}  // namespace tavelu::i18n
