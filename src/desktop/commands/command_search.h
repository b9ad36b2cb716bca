#pragma once
// Finding commands by a typed query in any of the four interface languages:
// the texts each keymap row is searched by, the ranking of the rows, the
// palette opened fresh, and the one-line hint of a command with its keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/keymap.h"

namespace tavelu::desktop {

struct App;
struct CommandPaletteState;

// Both lower-cased: the names text (category, then title, each with its
// translations) and the search text (the names, the command id, the
// keywords and the printed shortcuts).
struct CommandSearchTexts {
  std::string names;
  std::string search;
  // A hold or wheel row.
  bool gesture = false;
};

// What a keymap row is named and found by (views into the table or the
// keymap); plugin is empty for built-in rows.
struct RowFacts {
  std::string_view id;
  std::string_view title;
  std::string_view category;
  std::string_view keywords;
  std::string_view plugin;
  // The catalog action a catalog row runs; empty for built-in rows.
  std::string_view action;
  // A hold or wheel row.
  bool gesture = false;
};
RowFacts row_facts(const configuration::Keymap& keymap, std::size_t row);

// The row's title as the palette, the shortcut list and hints show it, in
// the current language.
std::string shown_row_title(const configuration::Keymap& keymap, std::size_t row);

// The keymap's rows in order: the built-in table, then the catalog commands.
std::size_t keymap_row_count(const configuration::Keymap& keymap);
CommandSearchTexts command_search_texts(const configuration::Keymap& keymap, std::size_t row);

// The kept rows' indexes, best first: 100 for a term in the names, 40 in
// the search text, 5 for its characters in order there; a term found
// nowhere leaves the row out. Equal scores keep table order.
std::vector<std::size_t> rank_command_rows(std::string_view query, std::span<const CommandSearchTexts> rows,
                                           bool include_gestures);

// Ranks the keymap for the state's query and keeps the selection in range.
void build_command_list(CommandPaletteState& state, const configuration::Keymap& keymap);

// The keymap rebuilt, the copies marked stale, and a fresh palette listing
// every command row, its text field asking for the focus.
void open_command_palette(App& app);

// "Save Project  Ctrl+S": the translated title and the row's shortcuts;
// nothing for code 0 or a code no command has.
std::optional<std::string> command_hint_text(const configuration::Keymap& keymap, std::uint32_t code);

}  // namespace tavelu::desktop
