#pragma once
// The settings window's shortcut rows: every command of the keymap with its
// bindings, found by the same search, edited or recorded one row at a time
// and applied to the live keymap as a preview until the settings are saved.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/keymap.h"
#include "i18n/language.h"

namespace tavelu::desktop {

struct App;

std::string shortcut_row_search_text(const configuration::Keymap& keymap, std::size_t row);
// The row's bindings differ from its default text.
bool shortcut_row_modified(const configuration::Keymap& keymap, std::size_t row);

// The rows' search texts and modified flags for one keymap and language.
struct ShortcutSearchCache {
  configuration::Keymap keymap;
  i18n::Language language{};
  std::vector<std::string> texts;
  std::vector<bool> modified;
};

// The cache in `slot`, rebuilt first when its keymap or language is not
// the given one.
const ShortcutSearchCache& shortcut_search_cache(std::shared_ptr<ShortcutSearchCache>& slot,
                                                 const configuration::Keymap& keymap, i18n::Language language);

// The keymap with `text` (comma-separated, blank for none) bound to the row,
// or the message that refuses it.
Result<configuration::Keymap, ComposedText> keymap_with_binding(const configuration::Keymap& keymap, std::size_t row,
                                                                std::string_view text);

// "Apply Binding": the edited row takes the draft in the live keymap and
// leaves editing, or the refusal goes to the status line.
void apply_binding_draft(App& app);

// Draws the rows the query keeps; the number shown.
std::uint64_t show_shortcut_rows(App& app, std::string_view query);

}  // namespace tavelu::desktop
