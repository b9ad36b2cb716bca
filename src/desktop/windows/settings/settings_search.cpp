/*
 * Decides which settings rows a search keeps and builds the text it looks through. The
 * modified-only choice has no state of its own: it is a special word inside the query, read by
 * modified_only_ticked and written by query_with_modified_only.
 */
#include "desktop/windows/settings/settings_search.h"

#include "application/layers/layer_query.h"
#include "common/unicode_text.h"
#include "i18n/labels.h"

namespace tavelu::desktop {

// Every word must be found, in any order and also inside longer words; an empty query keeps
// everything.
bool settings_query_matches(std::string_view query, std::string_view search_text, bool modified) {
  const std::string lowered_query = application::lower_case(query);
  const std::string lowered_text = application::lower_case(search_text);
  for (std::string_view word : split_unicode_white_space(lowered_query)) {
    if (word == modified_token) {
      if (!modified) return false;
    } else if (lowered_text.find(word) == std::string::npos) {
      return false;
    }
  }
  return true;
}

std::string setting_search_text(const SettingEntry& entry) {
  std::string text(entry.id);
  text += ' ';
  text += i18n::build_search_text(entry.title);
  text += ' ';
  text += i18n::build_search_text(entry.description);
  text += ' ';
  text += entry.keywords;
  text += ' ';
  // The section is used directly as an index, so it must stay below settings_page_count.
  text += settings_page_titles()[entry.section];
  return text;
}

bool modified_only_ticked(std::string_view query) {
  for (std::string_view word : split_unicode_white_space(query))
    if (word == modified_token) return true;
  return false;
}

std::string query_with_modified_only(std::string_view query, bool ticked) {
  std::string rebuilt;
  for (std::string_view word : split_unicode_white_space(query)) {
    // Dropping the word first prevents duplicates when it is added again below.
    if (word == modified_token) continue;
    if (!rebuilt.empty()) rebuilt += ' ';
    rebuilt += word;
  }
  if (ticked) {
    rebuilt += ' ';
    rebuilt += modified_token;
  }
  return rebuilt;
}

}  // namespace tavelu::desktop
