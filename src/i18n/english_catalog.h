#pragma once
// The embedded English catalog: every English text the program's interface
// shows, each its own translation. It is generated at build time from the
// texts the code passes to the translator (catalog_texts.py) and serves as
// map 0 of every catalog.

#include <string_view>

#include "i18n/translation_catalog.h"

namespace tavelu::i18n {

// The catalog's JSON text as built into the program.
std::string_view english_catalog_text();

// The catalog read once per process, on first need. A text that does not read
// as an object of strings stops the program ("validated English catalog").
const CatalogMap& load_english_catalog();

}  // namespace tavelu::i18n
