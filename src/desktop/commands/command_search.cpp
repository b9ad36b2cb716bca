/*
 * Finds and orders the commands for the palette and gives their titles and hints. A row number
 * runs through the built-in table first and then through the keymap's plugin commands, and
 * row_facts gives both kinds one shape. From that come the lower-case search texts, which
 * rank_command_rows scores against the query; build_command_list puts the resulting order into the
 * palette state. The same row number also selects a command's shortcuts, so the orders must agree.
 */
#include "desktop/commands/command_search.h"

#include <algorithm>
#include <utility>

#include "application/layers/layer_query.h"
#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/commands/action_titles.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"

namespace tavelu::desktop {

namespace {

// Splits the query into lower-case words, without leading '>' signs and the space around them: " >
// New Layer" gives "new" and "layer". A blank query gives no terms.
std::vector<std::string> query_terms(std::string_view query) {
  std::string_view text = trim_unicode_white_space(query);
  while (!text.empty() && text.front() == '>') text.remove_prefix(1);
  const std::string lowered = application::lower_case(trim_unicode_white_space(text));
  std::vector<std::string> terms;
  for (std::string_view word : split_unicode_white_space(lowered)) terms.emplace_back(word);
  return terms;
}

// Reads the length of a UTF-8 character from its first byte: 0xC3 gives 2, 0xE3 gives 3. A stray
// byte counts as 1, so the scan still moves forward.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Each character of the term, whole, after the one before it.
bool characters_in_order(std::string_view term, std::string_view text) {
  // "nly" is found in "new layer" at 0, 4 and 6, while "yn" fails because no n follows the y.
  // Whole characters are compared, so bytes of different characters can't combine into a match.
  std::size_t from = 0;
  for (std::size_t at = 0; at < term.size();) {
    // The minimum keeps a character cut off at the end of the term within bounds.
    const std::size_t length = std::min(sequence_length(static_cast<unsigned char>(term[at])), term.size() - at);
    const std::size_t found = text.find(term.substr(at, length), from);
    if (found == std::string_view::npos) return false;
    from = found + length;
    at += length;
  }
  return true;
}

}  // namespace

// The row must be below keymap_row_count, as the index into plugin_commands is not checked. A
// table row counts as a gesture when its kind is not run_command; a plugin row never does.
RowFacts row_facts(const configuration::Keymap& keymap, std::size_t row) {
  const auto table = configuration::command_table();
  if (row < table.size()) {
    const configuration::CommandEntry& entry = table[row];
    return RowFacts{entry.id, entry.title, entry.category, entry.keywords, {}, {},
                    entry.action.kind != configuration::CommandKind::run_command};
  }
  const configuration::PluginCommand& command = keymap.plugin_commands[row - table.size()];
  // The action name also serves as the keywords, so a plugin command can be found by it.
  return RowFacts{command.id, command.title, configuration::kPluginCommandCategory, command.action,
                  command.plugin ? std::string_view(*command.plugin) : std::string_view(), command.action, false};
}

std::string shown_row_title(const configuration::Keymap& keymap, std::size_t row) {
  const RowFacts facts = row_facts(keymap, row);
  return shown_action_title(facts.plugin, facts.action, facts.title);
}

// Takes the shorter of the two lists, so a row below this count has both a bindings entry and a
// command, even if the lists differ in length.
std::size_t keymap_row_count(const configuration::Keymap& keymap) {
  return std::min(keymap.bindings.size(), configuration::kBuiltinCommandCount + keymap.plugin_commands.size());
}

CommandSearchTexts command_search_texts(const configuration::Keymap& keymap, std::size_t row) {
  const RowFacts facts = row_facts(keymap, row);
  CommandSearchTexts texts;
  texts.gesture = facts.gesture;
  std::string names = i18n::build_search_text(facts.category);
  names += ' ';
  names += action_title_search_text(facts.plugin, facts.action, facts.title);
  // The search text begins with the names, so a term found there is in both; rank_command_rows has
  // to test the names first to give the higher score.
  std::string search = names;
  search += ' ';
  search += facts.id;
  search += ' ';
  search += facts.keywords;
  search += ' ';
  search += configuration::format_command_shortcuts(keymap.bindings, row);
  texts.names = application::lower_case(names);
  texts.search = application::lower_case(search);
  return texts;
}

// Each term must match somewhere, or the row is left out. A term scores 100 in the names, 40
// elsewhere in the search text and 5 if just its characters occur in order, so one name hit and
// one keyword hit make 140. Without terms all rows score 0 and keep their order; gestures stay out
// unless asked for.
std::vector<std::size_t> rank_command_rows(std::string_view query, std::span<const CommandSearchTexts> rows,
                                           bool include_gestures) {
  const std::vector<std::string> terms = query_terms(query);
  std::vector<std::pair<std::uint32_t, std::size_t>> kept;
  kept.reserve(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const CommandSearchTexts& texts = rows[row];
    if (texts.gesture && !include_gestures) continue;
    std::uint32_t score = 0;
    bool left_out = false;
    for (const std::string& term : terms) {
      if (texts.names.find(term) != std::string::npos) {
        score += 100;
      } else if (texts.search.find(term) != std::string::npos) {
        score += 40;
      } else if (characters_in_order(term, texts.search)) {
        score += 5;
      } else {
        left_out = true;
        break;
      }
    }
    if (!left_out) kept.emplace_back(score, row);
  }
  // The stable sort leaves rows of equal score in row order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> ranked;
  ranked.reserve(kept.size());
  for (const auto& [score, row] : kept) ranked.push_back(row);
  return ranked;
}

void build_command_list(CommandPaletteState& state, const configuration::Keymap& keymap) {
  const std::size_t count = keymap_row_count(keymap);
  // One entry per row and none skipped: the ranking returns positions in this list, which are then
  // used as row numbers.
  std::vector<CommandSearchTexts> rows;
  rows.reserve(count);
  for (std::size_t row = 0; row < count; ++row) rows.push_back(command_search_texts(keymap, row));
  state.ranked_rows = rank_command_rows(state.query_text, rows, state.listing_mode);
  // Clamped because the new list may be shorter: selection 7 in a list of 3 becomes 2, and an
  // empty list gives 0.
  state.selected_index = state.ranked_rows.empty() ? 0 : std::min(state.selected_index, state.ranked_rows.size() - 1);
}

// The keymap is rebuilt first, so the list shows the current bindings. The flag has the processor
// sync the brush mirror once the canvas is free. A palette that is already open is replaced, query
// included.
void open_command_palette(App& app) {
  rebuild_keymap(app);
  app.actions.brush_resync_pending = true;
  CommandPaletteState fresh;
  build_command_list(fresh, app.settings.keybindings);
  fresh.focus_requested = true;
  app.actions.dialogs.palette = std::move(fresh);
}

// Gives the title, then two spaces and the shortcuts if the command has any. Code 0 and a code
// that no row carries give no hint; the first matching row wins.
std::optional<std::string> command_hint_text(const configuration::Keymap& keymap, std::uint32_t code) {
  if (code == 0) return std::nullopt;
  const std::size_t count = keymap_row_count(keymap);
  for (std::size_t row = 0; row < count; ++row) {
    const RowFacts facts = row_facts(keymap, row);
    const std::uint32_t row_code = row < configuration::kBuiltinCommandCount
                                       ? configuration::command_table()[row].command_code
                                       : keymap.plugin_commands[row - configuration::kBuiltinCommandCount].command_code;
    if (row_code != code) continue;
    std::string hint = shown_action_title(facts.plugin, facts.action, facts.title);
    const std::string shortcuts = configuration::format_command_shortcuts(keymap.bindings, row);
    if (!shortcuts.empty()) {
      hint += "  ";
      hint += shortcuts;
    }
    return hint;
  }
  return std::nullopt;
}

}  // namespace tavelu::desktop
