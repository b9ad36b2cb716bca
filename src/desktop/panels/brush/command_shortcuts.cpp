#include "desktop/panels/brush/command_shortcuts.h"

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "configuration/shortcut.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

namespace {

class KeymapShortcutReader final : public ui::ShortcutReader {
 public:
  std::optional<ui::ParsedShortcut> parse(std::string_view text) const override {
    auto parsed = configuration::parse_shortcut(text);
    if (!parsed.ok()) return std::nullopt;
    return ui::ParsedShortcut{parsed->key_code, parsed->modifiers};
  }
  std::string key_name(std::uint16_t key_code) const override {
    return configuration::format_shortcut(configuration::Shortcut{key_code, 0});
  }
};

}  // namespace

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

const ui::ShortcutReader& keymap_shortcut_reader() {
  static const KeymapShortcutReader reader;
  return reader;
}

}  // namespace tavelu::desktop
