#pragma once
// Reading the language files into one catalog. Each scan asks every file for
// its metadata and reads only files that changed (or whose failed load is due
// for a retry); a failing file keeps its last good texts and reports one
// error line; a missing file is no error and takes its texts with it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "i18n/locale_files/catalog_source.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {

inline constexpr std::uint64_t kLanguageFileLimit = 2u << 20;        // 2 MiB
inline constexpr std::uint64_t kCombinedCatalogLimit = 16u << 20;    // 16 MiB
inline constexpr std::chrono::milliseconds kCatalogRetryDelay{2000};

inline constexpr std::string_view kLanguageFileTooLarge = "Language file exceeds 2 MiB";
inline constexpr std::string_view kCombinedCatalogsTooLarge = "External catalogs exceed the combined 16 MiB limit";
inline constexpr std::string_view kPluginLocaleEscapes = "Plugin locale file escapes its package directory";
inline constexpr std::string_view kEmptyLanguageEntry = "Language keys and values must be nonempty strings";
inline constexpr std::string_view kPlaceholdersDiffer = "Format placeholders differ for ";

// What one scan gives: an error line per failing file ("path: error", in
// list order) and the catalog of every file's last good texts.
struct CatalogSnapshot {
  std::vector<std::string> errors;
  SharedCatalog catalog;
};

// Rescans the sources, updating them; a snapshot when anything observable
// changed since the last call or the list is new, otherwise nothing.
std::optional<CatalogSnapshot> load_external_catalogs(CatalogSourceList& list,
                                                      std::chrono::steady_clock::time_point now);
std::optional<CatalogSnapshot> load_external_catalogs(CatalogSourceList& list);

// The entries of a language file's text (a byte-order mark already removed)
// or why it is refused: the JSON reader's message, or a key or value that is
// blank or whose placeholders differ from its key's.
Result<CatalogMap, std::string> read_language_text(std::string_view text);

}  // namespace tavelu::i18n
