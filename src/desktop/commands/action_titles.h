#pragma once
// How the interface names a catalog action: its title in the interface's
// language. A generated window command keeps its stored English title
// ("Dock Left: Layers"); it is shown as its command's title and its panel's
// title, each translated, joined by ": ".

#include <string>
#include <string_view>

#include "i18n/language.h"

namespace tavelu::desktop {

// `plugin` owns the action (empty for none): its catalog translates the
// title, or the panel title of a window command, first.
std::string shown_action_title(std::string_view plugin, std::string_view action_id, std::string_view title,
                               i18n::Language language);
// In the current language.
std::string shown_action_title(std::string_view plugin, std::string_view action_id, std::string_view title);

// The title, then as Simplified Chinese, Japanese and Korean show it,
// separated by single spaces: what a search finds the action by.
std::string action_title_search_text(std::string_view plugin, std::string_view action_id, std::string_view title);

}  // namespace tavelu::desktop
