/*
 * Finds the commands with the given ids and pairs each title with its formatted shortcuts from the
 * live keymap. Built-in and plugin commands are two separate lists that share one row numbering
 * for their bindings. Ids that match nothing are left out, so the result can be empty.
 */
#include "desktop/panels/brush/command_shortcuts.h"

#include <algorithm>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

std::vector<BoundCommand> commands_with_ids(const App& app, std::initializer_list<std::string_view> ids) {
  const auto named = [&ids](std::string_view id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  std::vector<BoundCommand> found;
  const configuration::Keymap& keymap = app.settings.keybindings;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (named(table[row].id))
      found.push_back({std::string(table[row].title), configuration::format_command_shortcuts(keymap.bindings, row)});
  // Plugin commands are numbered after the built-in ones: plugin command 2 has its bindings under
  // row kBuiltinCommandCount + 2.
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i)
    if (named(keymap.plugin_commands[i].id))
      found.push_back({keymap.plugin_commands[i].title,
                       configuration::format_command_shortcuts(keymap.bindings, configuration::kBuiltinCommandCount + i)});
  return found;
}

std::vector<BoundCommand> commands_with_id(const App& app, std::string_view id) { return commands_with_ids(app, {id}); }

}  // namespace tavelu::desktop
