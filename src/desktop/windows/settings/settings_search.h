#pragma once
// Finding settings by free text: the query split at Unicode white space,
// every word found in an item's search text (both lower-cased in full),
// the "@modified" filter word, and the "Modified Only" box that writes it.

#include <string>
#include <string_view>
#include <vector>

#include "common/unicode_text.h"
#include "desktop/windows/settings/settings_catalog.h"

namespace tavelu::desktop {

inline constexpr std::string_view modified_token = "@modified";

// Every word of the lower-cased query is "@modified" with `modified` set,
// or a part of the lower-cased text; a query without words matches all.
bool settings_query_matches(std::string_view query, std::string_view search_text, bool modified);

// A row's id, title and description in the four languages, keywords and
// its page's English title.
std::string setting_search_text(const SettingEntry& entry);

// Ticked when a word of the query, as typed, is "@modified".
bool modified_only_ticked(std::string_view query);
// The query after the box was set to `ticked`: the other words joined by
// single spaces, then " @modified" when ticked.
std::string query_with_modified_only(std::string_view query, bool ticked);

}  // namespace tavelu::desktop
