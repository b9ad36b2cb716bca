#pragma once
// A JSON object whose members are all strings, the form of every catalog: the
// embedded English catalog and the language files.

#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "i18n/translation_catalog.h"

namespace tavelu::i18n {

// White space may surround the object; a repeated name keeps its last value.
// Anything else fails with the JSON reader's fault and its position.
Result<CatalogMap, json::Error> read_text_object(std::string_view text);

}  // namespace tavelu::i18n
