#pragma once
// Every command's shortcuts: the built-in rows in table order, then one row
// per catalog command attached by the last rebuild, plus the bindings read
// for catalog commands that are not attached (they survive a save and keep
// their shortcuts reserved).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/composed_text.h"
#include "common/result.h"
#include "configuration/command_table.h"
#include "configuration/shortcut.h"

namespace tavelu::configuration {

using ShortcutList = std::vector<Shortcut>;

// One command per action of the catalog.
struct PluginCommand {
  std::string id;      // "plugin." and the action id
  std::string title;   // the action's title
  std::string action;  // the action id
  std::optional<std::string> plugin;  // the contributing plugin, when the action has an owner
  std::uint32_t command_code = 0;

  bool operator==(const PluginCommand&) const = default;
};

struct Keymap {
  std::vector<ShortcutList> bindings;
  std::vector<PluginCommand> plugin_commands;
  std::map<std::string, ShortcutList> pending_plugin_bindings;

  bool operator==(const Keymap&) const = default;
};

Keymap default_keymap();

// Nothing, or the first rule the keymap breaks: a message the interface
// shows in its language, with shortcuts and ids as they are.
Result<void, ComposedText> validate_keymap(const Keymap& keymap);

// A copy in which `row` holds exactly `shortcuts`, or the message that refuses it.
Result<Keymap, ComposedText> rebind_command(const Keymap& keymap, std::size_t row, ShortcutList shortcuts);

// The row's shortcuts joined with ", "; empty when it has none or does not exist.
std::string format_command_shortcuts(std::span<const ShortcutList> rows, std::size_t row);

// An action of the catalog, as the rebuild lists them (in ascending id order).
struct CatalogAction {
  std::string id;
  std::string title;
};

struct KeymapRebuild {
  Keymap keymap;        // what the application keeps
  ComposedText status;  // the status text to show; empty when there is none
};

// Attaches the catalog's commands to a copy of `current`. `owner_of` names the
// plugin that contributes an action, if any.
KeymapRebuild rebuild_keymap(const Keymap& current, std::span<const CatalogAction> actions,
                             const std::function<std::optional<std::string>(std::string_view)>& owner_of);

}  // namespace tavelu::configuration
