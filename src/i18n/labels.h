#pragma once
// The routines the interface passes its texts through when it shows them, in
// the calling thread's language, and the search strings that find an entry
// by its name in any of the four languages. tr.h holds the short forms most
// drawing code uses.

#include <string>
#include <string_view>

#include "common/action_error.h"
#include "i18n/language.h"
#include "i18n/rich_text.h"
#include "i18n/translated_text.h"

namespace tavelu::i18n {

// The translation as an owned text: the very same string, moved, when
// nothing changed.
std::string translate_string(std::string text);

// Rich texts with the translated text and the default style.
RichText translated_widget_text(std::string_view text);
RichText translated_rich_text(const std::string& text);

// Style rule: a styled text keeps its style only while the translation
// leaves its text unchanged; a translated text takes the default style.
RichText translate_widget_text(const WidgetText& text);
WidgetText translate_rich_text(RichText text);

// An error as the status line and the windows show it: its code, ": " and
// its message translated (the code is a word for programs and stays).
std::string translate_action_error(const ActionError& error);

// "@plugin/" + plugin id + "/" + text.
std::string plugin_text_key(std::string_view plugin_id, std::string_view text);

// A plugin's text: outside English, its plugin key first (the plugin's own
// language file), then the program's catalogs; an empty plugin id skips the
// key. Borrows the catalog or `text`.
TranslatedText translate_plugin_text(std::string_view plugin_id, Language language, std::string_view text);
RichText translate_plugin_label(std::string_view plugin_id, std::string_view text);
RichText translate_plugin_widget_text(std::string_view plugin_id, const WidgetText& text);

// The text, then its Simplified Chinese, Japanese and Korean translations,
// separated by single spaces, whatever the current language; a language
// without a translation gives the text again.
std::string build_search_text(std::string_view text);
std::string build_plugin_search_text(std::string_view plugin_id, std::string_view text);

}  // namespace tavelu::i18n
