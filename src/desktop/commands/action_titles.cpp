/*
 * Builds the translated titles under which actions are shown and the text a search matches them
 * against. Both go through the overload that takes a language, so a window command is split and
 * joined in the same way for display and for search.
 */
#include "desktop/commands/action_titles.h"

#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "plugins/windows/window_commands.h"

namespace tavelu::desktop {

std::string shown_action_title(std::string_view plugin, std::string_view action_id, std::string_view title,
                               i18n::Language language) {
  // "Dock Left: Layers" splits into the command "Dock Left" and the panel "Layers"; a title that
  // is no window command is translated whole.
  const auto parts = plugins::window_command_title(action_id, title);
  if (!parts) return i18n::translate_plugin_text(plugin, language, title).str();
  // The command's title is the program's own text, not the plugin's.
  std::string shown = i18n::translate_plugin_text({}, language, parts->command).str();
  shown += ": ";
  shown += i18n::translate_plugin_text(plugin, language, parts->panel).view();
  return shown;
}

std::string shown_action_title(std::string_view plugin, std::string_view action_id, std::string_view title) {
  return shown_action_title(plugin, action_id, title, i18n::current_language());
}

std::string action_title_search_text(std::string_view plugin, std::string_view action_id, std::string_view title) {
  std::string text(title);
  // The languages are fixed rather than taken from the interface, so the search text is the same
  // whichever language is current.
  for (const i18n::Language language : {i18n::Language::zh_cn, i18n::Language::ja, i18n::Language::ko}) {
    text += ' ';
    text += shown_action_title(plugin, action_id, title, language);
  }
  return text;
}

}  // namespace tavelu::desktop
