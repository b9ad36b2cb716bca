/*
 * Translates a text for display. A composed text has its pattern translated and split into
 * alternating literals and placeholders, which are filled from its slots, recursing into nested
 * texts.
 */
#include "i18n/composed_text.h"

#include "i18n/placeholder_pattern.h"
#include "i18n/thread_translation.h"

namespace tavelu::i18n {

TranslatedText shown_text(const ComposedText& text, Language language) {
  if (!text.composed()) return translate_text(language, text.text());
  const std::string_view translated = lookup_catalog_text(thread_translation_catalog(), language, text.pattern());
  auto pieces = split_placeholder_pattern(translated);
  // A translation that does not split falls back to the source pattern.
  if (!pieces) pieces = split_placeholder_pattern(text.pattern());
  std::string out;
  std::size_t positional = 0;
  for (std::size_t index = 0; index < pieces->size(); ++index) {
    const std::string_view piece = (*pieces)[index];
    if (index % 2 == 0) {
      out += piece;
      continue;
    }
    // Positional placeholders take keys 0, 1, 2 in order of appearance in the translation; named
    // ones may move freely.
    const std::string key =
        is_positional_placeholder(piece) ? std::to_string(positional++) : std::string(placeholder_name(piece));
    const ComposedText::Slot* slot = text.slot(key);
    if (slot == nullptr)
      out += piece;
    else if (slot->text)
      out += shown_text(*slot->text, language).view();
    else
      out += slot->as_is;
  }
  return TranslatedText::owned(std::move(out));
}

}  // namespace tavelu::i18n
