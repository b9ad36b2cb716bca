#pragma once
// The four interface languages, numbered as the settings number them
// (configuration's `Language`): English, Simplified Chinese, Japanese, Korean.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelu::i18n {

enum class Language : std::uint8_t { en = 0, zh_cn = 1, ja = 2, ko = 3 };

inline constexpr std::size_t kLanguageCount = 4;
inline constexpr std::array<Language, kLanguageCount> kLanguages = {Language::en, Language::zh_cn, Language::ja,
                                                                     Language::ko};

constexpr std::size_t language_index(Language language) { return static_cast<std::size_t>(language); }

// "en", "zh-CN", "ja", "ko"; also the language files' names without ".json".
constexpr std::string_view language_code(Language language) {
  constexpr std::array<std::string_view, kLanguageCount> codes = {"en", "zh-CN", "ja", "ko"};
  return codes[language_index(language)];
}

// Each language's name in its own script, as a list of the languages shows
// it whatever the interface's language.
constexpr std::string_view language_own_name(Language language) {
  constexpr std::array<std::string_view, kLanguageCount> names = {"English", "简体中文", "日本語", "한국어"};
  return names[language_index(language)];
}

constexpr std::optional<Language> language_from_code(std::string_view code) {
  for (const Language language : kLanguages)
    if (language_code(language) == code) return language;
  return std::nullopt;
}

}  // namespace tavelu::i18n
