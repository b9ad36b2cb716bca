#pragma once
// Each thread's language and catalog. A lookup reads only the calling
// thread's state and an immutable catalog, so no lock is taken; catalogs
// cross threads only whole (the language watcher builds them, the GUI thread
// installs them between frames).

#include <string>

#include "i18n/language.h"
#include "i18n/translated_text.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {

// English until the application sets it.
Language current_language();
void set_current_language(Language language);

// The catalog of the embedded English texts and three empty language maps,
// built once per process: with it every text comes back unchanged.
const SharedCatalog& english_only_catalog();

// Gives the calling thread its first catalog (english_only_catalog) unless
// it has one; every lookup calls it.
void init_thread_translation_catalog();
// Makes `catalog` the calling thread's catalog, releasing the previous one.
// Texts borrowed from the previous catalog must not be used afterwards.
void install_thread_translation_catalog(SharedCatalog catalog);
const TranslationCatalog& thread_translation_catalog();

// The translation of `text` in `language` through the calling thread's
// catalog, or `text` itself. Never fails.
TranslatedText translate_text(Language language, const char* text);
TranslatedText translate_text(Language language, const std::string& text);
// A temporary would leave the result borrowing a text that is gone; owned
// texts go through translate_string (labels.h).
TranslatedText translate_text(Language language, std::string&& text) = delete;

}  // namespace tavelu::i18n
