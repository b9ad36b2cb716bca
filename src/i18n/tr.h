#pragma once
// What drawing code calls for every text it shows, in the calling thread's
// language:
//   ImGui::Button(tr("Undo"));                       // no copy when unchanged
//   ImGui::TextUnformatted(tr(app.status_text));      // a text kept in English
//   tr_format("Layer {}", {index})                    // values into the translation
//   app.status_text = compose_text("Saved: {}", {path}); // a pattern and values kept to show later
//   tr_format("Result: {width} × {height} px", {arg("width", w), arg("height", h)})
//   constexpr const char* kTitle = tr_key("Layers");  // kept now, translated when shown
// Every literal passed to tr, tr_format, tr_key or compose_text is a catalog key; the
// catalog test fails when a language file lacks one (README.md).

#include <initializer_list>
#include <string>

#include "common/text_key.h"
#include "i18n/composed_text.h"
#include "i18n/labels.h"
#include "i18n/text_format.h"
#include "i18n/thread_translation.h"

namespace tavelu::i18n {

using tavelu::tr_key;

inline TranslatedText tr(const char* english) { return translate_text(current_language(), english); }
inline TranslatedText tr(const std::string& english) { return translate_text(current_language(), english); }
// The result would borrow a temporary; use translate_string for owned texts.
TranslatedText tr(std::string&& english) = delete;
// A kept text: the pattern's translation with its values, or a plain text
// through the catalog (borrowing `text` then).
inline TranslatedText tr(const ComposedText& text) { return shown_text(text, current_language()); }
TranslatedText tr(ComposedText&& text) = delete;

// The pattern's translation with the values put in (values are never
// translated themselves).
inline std::string tr_format(const char* pattern, std::initializer_list<TextArgument> arguments) {
  const std::string_view translated =
      lookup_catalog_text(thread_translation_catalog(), current_language(), pattern);
  return format_text(translated, arguments);
}

}  // namespace tavelu::i18n
