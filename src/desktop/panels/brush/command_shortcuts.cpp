#include "desktop/panels/brush/command_shortcuts.h"

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

std::vector<BoundCommand> commands_with_id(const App& app, std::string_view id) {
  std::vector<BoundCommand> found;
  const configuration::Keymap& keymap = app.settings.keybindings;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].id == id)
      found.push_back({std::string(table[row].title), configuration::format_command_shortcuts(keymap.bindings, row)});
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i)
    if (keymap.plugin_commands[i].id == id)
      found.push_back({keymap.plugin_commands[i].title,
                       configuration::format_command_shortcuts(keymap.bindings, configuration::kBuiltinCommandCount + i)});
  return found;
}

}  // namespace tavelu::desktop
