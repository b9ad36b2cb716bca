/*
 * Parses the JSON text built into the program into a map once and lends that map to every caller,
 * aborting when the text cannot be read.
 */
#include "i18n/english_catalog.h"

#include <cstdio>
#include <cstdlib>

#include "i18n/text_object.h"

namespace tavelu::i18n {

namespace detail {
extern const std::string_view embedded_english_catalog;
}

std::string_view english_catalog_text() { return detail::embedded_english_catalog; }

const CatalogMap& load_english_catalog() {
  // Static initialisation runs once even when threads race here.
  static const CatalogMap catalog = [] {
    auto read = read_text_object(english_catalog_text());
    if (!read.ok()) {
      std::fputs("validated English catalog\n", stderr);
      std::abort();
    }
    return std::move(read).value();
  }();
  return catalog;
}

}  // namespace tavelu::i18n
