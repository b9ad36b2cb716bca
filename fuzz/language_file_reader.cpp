// A language file's text: the reader with its member checks, then lookups
// and pattern translations through a catalog built of what was accepted,
// and the values put into every accepted text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/locale_files/external_catalogs.h"
#include "i18n/placeholder_pattern.h"
#include "i18n/text_format.h"
#include "i18n/translation_catalog.h"
#include "input.h"

namespace {

using namespace tavelu;
using namespace tavelu::i18n;
using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto entries = read_language_text(text);
  if (!entries.ok()) return 0;
  for (const auto& [key, value] : *entries)
    check(pattern_placeholders(key) == pattern_placeholders(value), "an accepted value keeps its key's placeholders");
  CatalogMaps maps;
  maps[language_index(Language::ja)] = *entries;
  maps[language_index(Language::zh_cn)] = *entries;
  const SharedCatalog catalog = derive_catalog_tables(std::move(maps));
  for (const auto& [key, value] : *entries) {
    const std::string_view found = lookup_catalog_text(*catalog, Language::ja, key);
    check(found == value || catalog->keep_as_is()[language_index(Language::ja)].count(key) == 1,
          "a key looks up its own value unless it is one of the language's texts");
    (void)translate_catalog_text(*catalog, Language::ja, key).view();
    (void)translate_catalog_text(*catalog, Language::en, value).view();
    const std::string filled = format_text(value, {1, "two", 3.5, arg("count", 4)});
    (void)translate_catalog_text(*catalog, Language::ja, filled).view();
  }
  return 0;
}
