/*
 * Turns interface texts into what the user sees, by lookups in the calling thread's catalog.
 * Plain, rich and plugin texts pass through one lookup helper and differ in the key they try first
 * and in how the result is packed. A lookup may hand back a view of its input, so the input must
 * outlive the translation. Search strings name their languages themselves and ignore the current
 * one.
 */
#include "i18n/labels.h"

#include <memory>
#include <utility>

#include "i18n/thread_translation.h"

namespace tavelu::i18n {
namespace {

TranslatedText translate_view(Language language, std::string_view text) {
  return translate_catalog_text(thread_translation_catalog(), language, text);
}

// The view borrows from `text`, which must outlive it; a null rich text reads as empty.
std::string_view text_of(const WidgetText& text) {
  if (const auto* plain = std::get_if<std::string>(&text)) return *plain;
  const auto& rich = std::get<std::shared_ptr<const RichText>>(text);
  return rich ? std::string_view(rich->text) : std::string_view();
}

// The style rule for a text that had a style and its translation.
RichText styled(const WidgetText& original, std::string_view translated) {
  // A plain string, a null rich text and a changed translation all end in the default style.
  if (const auto* rich = std::get_if<std::shared_ptr<const RichText>>(&original))
    if (*rich && translated == (*rich)->text) return **rich;
  return RichText{std::string(translated), {}};
}

}  // namespace

std::string translate_string(std::string text) {
  TranslatedText translated = translate_view(current_language(), text);
  // `translated` may view `text`, so the unchanged case leaves before anything else touches the
  // string.
  if (translated.view() == text) return text;
  return std::move(translated).str();
}

RichText translated_widget_text(std::string_view text) {
  return RichText{translate_view(current_language(), text).str(), {}};
}

RichText translated_rich_text(const std::string& text) { return translated_widget_text(text); }

RichText translate_widget_text(const WidgetText& text) {
  const TranslatedText translated = translate_view(current_language(), text_of(text));
  return styled(text, translated.view());
}

WidgetText translate_rich_text(RichText text) {
  const TranslatedText translated = translate_view(current_language(), text.text);
  // The replacement is built in full before it overwrites the string that `translated` may view.
  if (translated.view() != text.text) text = RichText{translated.str(), {}};
  return std::make_shared<const RichText>(std::move(text));
}

std::string translate_action_error(const ActionError& error) {
  std::string text = error.code;
  text.append(": ").append(translate_view(current_language(), error.message).view());
  return text;
}

// Must spell keys as the loader's source_key does, or plugin entries are not found.
std::string plugin_text_key(std::string_view plugin_id, std::string_view text) {
  std::string key;
  key.reserve(kPluginKeyPrefix.size() + plugin_id.size() + 1 + text.size());
  key.append(kPluginKeyPrefix).append(plugin_id).append("/").append(text);
  return key;
}

// Plugin id "demo" and text "Open" look up "@plugin/demo/Open"; a result equal to the key counts
// as no entry, and "Open" itself is looked up next.
TranslatedText translate_plugin_text(std::string_view plugin_id, Language language, std::string_view text) {
  if (!plugin_id.empty() && language != Language::en) {
    const std::string key = plugin_text_key(plugin_id, text);
    TranslatedText translated = translate_view(language, key);
    // What differs from the key is the catalog's text or one of its own,
    // never a view of `key`.
    if (translated.view() != key) return translated;
  }
  return translate_view(language, text);
}

RichText translate_plugin_label(std::string_view plugin_id, std::string_view text) {
  return RichText{translate_plugin_text(plugin_id, current_language(), text).str(), {}};
}

RichText translate_plugin_widget_text(std::string_view plugin_id, const WidgetText& text) {
  const TranslatedText translated = translate_plugin_text(plugin_id, current_language(), text_of(text));
  return styled(text, translated.view());
}

namespace {

// With no translations, "Open" gives "Open Open Open Open".
template <typename Translate>
std::string search_text(std::string_view text, Translate&& translate) {
  std::string out(text);
  for (const Language language : {Language::zh_cn, Language::ja, Language::ko}) {
    out += ' ';
    // The temporary translation lives until its view has been appended.
    out += translate(language).view();
  }
  return out;
}

}  // namespace

std::string build_search_text(std::string_view text) {
  return search_text(text, [&](Language language) { return translate_view(language, text); });
}

std::string build_plugin_search_text(std::string_view plugin_id, std::string_view text) {
  return search_text(text, [&](Language language) { return translate_plugin_text(plugin_id, language, text); });
}

}  // namespace tavelu::i18n
