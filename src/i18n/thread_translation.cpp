/*
 * Keeps a language and a shared catalog for each thread and runs the lookups on them. The catalog
 * pointer starts null and is filled by the first lookup or by an earlier install, so a thread
 * needs no setup call. Changing the language leaves the catalog alone.
 */
#include "i18n/thread_translation.h"

#include <utility>

#include "i18n/english_catalog.h"

namespace tavelu::i18n {
namespace {

thread_local Language thread_language = Language::en;
thread_local SharedCatalog thread_catalog;

}  // namespace

Language current_language() { return thread_language; }
void set_current_language(Language language) { thread_language = language; }

const SharedCatalog& english_only_catalog() {
  // A local static is initialized once even when several threads arrive together, so they share
  // one catalog.
  static const SharedCatalog catalog = [] {
    CatalogMaps maps;
    maps[language_index(Language::en)] = load_english_catalog();
    return derive_catalog_tables(std::move(maps));
  }();
  return catalog;
}

void init_thread_translation_catalog() {
  if (!thread_catalog) thread_catalog = english_only_catalog();
}

void install_thread_translation_catalog(SharedCatalog catalog) {
  // Null selects the English-only catalog, so an install never leaves the thread's pointer null.
  if (!catalog) catalog = english_only_catalog();
  thread_catalog = std::move(catalog);
}

const TranslationCatalog& thread_translation_catalog() {
  if (!thread_catalog) [[unlikely]]
    init_thread_translation_catalog();
  return *thread_catalog;
}

TranslatedText translate_text(Language language, const char* text) {
  return translate_catalog_text(thread_translation_catalog(), language, text);
}

TranslatedText translate_text(Language language, const std::string& text) {
  return translate_catalog_text(thread_translation_catalog(), language, text);
}

}  // namespace tavelu::i18n
