#pragma once
// A kept text (common/composed_text.h) as the interface shows it: a composed
// one from its pattern's translation with each value as it is, or with a
// value that is itself a kept text shown in the same language; a plain one
// through the catalog, where a placeholder pattern takes only values it can
// tell apart from words (translation_catalog.h).

#include "common/composed_text.h"
#include "i18n/language.h"
#include "i18n/text_format.h"
#include "i18n/translated_text.h"

namespace tavelu::i18n {

using tavelu::ComposedText;
using tavelu::compose_text;

// As `language` shows it through the calling thread's catalog. A plain text
// is borrowed from `text` or the catalog.
TranslatedText shown_text(const ComposedText& text, Language language);

}  // namespace tavelu::i18n
