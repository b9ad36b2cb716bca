/*
 * Builds, checks and changes keymaps, in which a row number is the shared key: built-in commands
 * come first in table order, then attached plugin commands in the order of plugin_commands.
 * Changes are made on a copy and pass through validate_keymap, so a refused change leaves the
 * caller's keymap as it was. Bindings of unattached plugin commands have no row, so rebinding and
 * rebuilding look them up separately to keep their shortcuts reserved.
 */
#include "configuration/keymap.h"

#include <algorithm>
#include <cstdlib>

#include "common/unicode_text.h"

namespace tavelu::configuration {
namespace {

// A command's title, a text of the program shown in the language of the
// message around it.
ComposedText row_title(const Keymap& keymap, std::size_t row) {
  // With 153 built-in rows, row 155 is plugin_commands[2]. The row must exist, as no bounds are
  // checked here.
  if (row < kBuiltinCommandCount) return ComposedText(command_table()[row].title);
  return ComposedText(keymap.plugin_commands[row - kBuiltinCommandCount].title);
}

// `earlier` and `later`: the titles, or a pending command's id as it is.
ComposedText conflict(Shortcut shortcut, const ComposedText::Value& earlier, const ComposedText::Value& later) {
  return compose_text("{} Conflicts between {} and {}", {format_shortcut(shortcut), earlier, later});
}

// Plugin rows count as run_command, which makes them need a regular key.
CommandKind row_kind(std::size_t row) {
  return row < kBuiltinCommandCount ? command_table()[row].action.kind : CommandKind::run_command;
}

const CommandEntry* hold_row(std::size_t row) {
  if (row >= kBuiltinCommandCount) return nullptr;
  const CommandEntry& entry = command_table()[row];
  return entry.action.kind == CommandKind::hold ? &entry : nullptr;
}

// Two built-in hold rows that may share one shortcut.
bool holds_may_share(std::size_t earlier, std::size_t later) {
  const CommandEntry* a = hold_row(earlier);
  const CommandEntry* b = hold_row(later);
  if (a == nullptr || b == nullptr) return false;
  const HoldGesture x = a->action.hold;
  const HoldGesture y = b->action.hold;
  // True when exactly one of the two is layer_pixels. Two layer_pixels rows fall through to the
  // rules below.
  if ((x == HoldGesture::layer_pixels) != (y == HoldGesture::layer_pixels)) return true;
  // This gesture may share with any other hold, whichever row comes first.
  if (x == HoldGesture::brush_adjust_secondary || y == HoldGesture::brush_adjust_secondary) return true;
  return (x == HoldGesture::pick && y == HoldGesture::tool_zoom_out) ||
         (x == HoldGesture::tool_zoom_out && y == HoldGesture::pick);
}

// Holds refuse the wheel, wheel actions accept nothing else, and commands need a regular key.
// Conflicts between rows are left to validate_keymap.
Result<void, ComposedText> check_kind(const Keymap& keymap, std::size_t row, Shortcut shortcut) {
  switch (row_kind(row)) {
    case CommandKind::hold:
      if (shortcut.key_code == kWheelKey) return fail(ComposedText("Hold Gestures Cannot Use the Scroll Wheel"));
      return {};
    case CommandKind::wheel:
      if (shortcut.key_code != kWheelKey) return fail(ComposedText("Bind Scroll Actions to Wheel or Modifier+Wheel"));
      return {};
    case CommandKind::run_command:
      if (!shortcut.has_regular_key()) return fail(compose_text("{} Requires a Regular Key", {row_title(keymap, row)}));
      return {};
  }
  return {};
}

bool row_uses(const Keymap& keymap, Shortcut shortcut) {
  for (const ShortcutList& row : keymap.bindings)
    if (std::find(row.begin(), row.end(), shortcut) != row.end()) return true;
  return false;
}

// Pending bindings lie outside the rows, so row_uses cannot see them.
bool pending_uses(const Keymap& keymap, Shortcut shortcut) {
  for (const auto& [id, shortcuts] : keymap.pending_plugin_bindings)
    if (std::find(shortcuts.begin(), shortcuts.end(), shortcut) != shortcuts.end()) return true;
  return false;
}

}  // namespace

// The result has no plugin rows and no pending bindings.
Keymap default_keymap() {
  Keymap keymap;
  keymap.bindings.reserve(kBuiltinCommandCount);
  for (const CommandEntry& entry : command_table()) {
    if (is_blank_text(entry.default_shortcuts)) {
      // An empty row is still added; skipping it would shift every later command onto the wrong
      // shortcuts.
      keymap.bindings.emplace_back();
      continue;
    }
    auto shortcuts = parse_shortcut_list(entry.default_shortcuts);
    if (!shortcuts) std::abort();  // every built-in default parses
    keymap.bindings.push_back(std::move(shortcuts).value());
  }
  return keymap;
}

// Checks rows in order and, for each shortcut, its kind, then repeats within the row, then clashes
// with earlier rows, so the first fault is predictable. Pending bindings are not examined.
Result<void, ComposedText> validate_keymap(const Keymap& keymap) {
  for (std::size_t row = 0; row < keymap.bindings.size(); ++row) {
    const ShortcutList& shortcuts = keymap.bindings[row];
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
      const Shortcut shortcut = shortcuts[i];
      TAVELU_TRY(check_kind(keymap, row, shortcut));
      // Searches only the shortcuts before position i. For {A, B, A}, i = 2 finds A at position 0
      // and reports the repeat.
      if (std::find(shortcuts.begin(), shortcuts.begin() + static_cast<std::ptrdiff_t>(i), shortcut) !=
          shortcuts.begin() + static_cast<std::ptrdiff_t>(i))
        return fail(compose_text("Duplicate Shortcut in {}", {row_title(keymap, row)}));
      // Looking only at earlier rows visits each pair once and puts the lower row first in the
      // message.
      for (std::size_t earlier = 0; earlier < row; ++earlier) {
        const ShortcutList& other = keymap.bindings[earlier];
        if (std::find(other.begin(), other.end(), shortcut) == other.end()) continue;
        if (holds_may_share(earlier, row)) continue;
        return fail(conflict(shortcut, row_title(keymap, earlier), row_title(keymap, row)));
      }
    }
  }
  return {};
}

Result<Keymap, ComposedText> rebind_command(const Keymap& keymap, std::size_t row, ShortcutList shortcuts) {
  if (row >= keymap.bindings.size()) return fail(ComposedText("Unknown Command Row"));
  for (const Shortcut shortcut : shortcuts) {
    // Checked here because validate_keymap does not look at pending bindings; without it a user
    // could take a shortcut reserved for a plugin command that is not attached.
    for (const auto& [id, pending] : keymap.pending_plugin_bindings) {
      if (std::find(pending.begin(), pending.end(), shortcut) != pending.end())
        return fail(conflict(shortcut, id, row_title(keymap, row)));
    }
  }
  Keymap copy = keymap;
  copy.bindings[row] = std::move(shortcuts);
  // The whole copy is validated, so a clash with any other row also refuses the change.
  TAVELU_TRY(validate_keymap(copy));
  return copy;
}

std::string format_command_shortcuts(std::span<const ShortcutList> rows, std::size_t row) {
  if (row >= rows.size()) return {};
  return format_shortcut_list(rows[row]);
}

// Adds a row for each action not yet attached, taking its shortcuts from the pending bindings or
// else from its defaults. A code collision or unreadable defaults abandon the copy and return the
// current keymap with a status.
KeymapRebuild rebuild_keymap(const Keymap& current, std::span<const CatalogAction> actions,
                             const std::function<std::optional<std::string>(std::string_view)>& owner_of) {
  KeymapRebuild result{current, {}};
  // Run on each way out, so even an abandoned rebuild refreshes which plugin owns each command.
  const auto attach_owners = [&owner_of](Keymap& keymap) {
    for (PluginCommand& command : keymap.plugin_commands) command.plugin = owner_of(command.action);
  };

  Keymap copy = current;
  for (const CatalogAction& action : actions) {
    std::string id = "plugin." + action.id;
    // A command already attached keeps its row and the shortcuts in it; this also skips an action
    // listed twice.
    if (std::any_of(copy.plugin_commands.begin(), copy.plugin_commands.end(),
                    [&id](const PluginCommand& command) { return command.id == id; }))
      continue;
    const std::uint32_t code = plugin_command_code(id);
    // Codes have to be unique across built-in and plugin commands, though two different ids may
    // yield the same one.
    const bool taken =
        std::any_of(command_table().begin(), command_table().end(),
                    [code](const CommandEntry& entry) { return entry.command_code == code; }) ||
        std::any_of(copy.plugin_commands.begin(), copy.plugin_commands.end(),
                    [code](const PluginCommand& command) { return command.command_code == code; });
    if (taken) {
      result.status = compose_text("Command identity collision: {}", {id});
      attach_owners(result.keymap);
      return result;
    }
    ShortcutList row;
    // A pending binding wins over the defaults, even when it is empty. It moves into the row and
    // leaves the map, so the command is not written twice on a save.
    if (auto pending = copy.pending_plugin_bindings.find(id); pending != copy.pending_plugin_bindings.end()) {
      row = std::move(pending->second);
      copy.pending_plugin_bindings.erase(pending);
    } else if (const std::string_view defaults = default_shortcut_for(action.id); !is_blank_text(defaults)) {
      auto parsed = parse_shortcut_list(defaults);
      if (!parsed) {
        result.status = std::move(parsed).error();
        attach_owners(result.keymap);
        return result;
      }
      // Defaults give way one by one: of two default shortcuts, one used by a row or reserved by a
      // pending binding is dropped and the other is kept.
      for (const Shortcut shortcut : parsed.value())
        if (!row_uses(copy, shortcut) && !pending_uses(copy, shortcut)) row.push_back(shortcut);
    }
    // Both lists grow together, which keeps row kBuiltinCommandCount + i matched to plugin command
    // i.
    copy.plugin_commands.push_back(PluginCommand{std::move(id), action.title, action.id, std::nullopt, code});
    copy.bindings.push_back(std::move(row));
  }

  // Pending bindings enter their rows without a clash check, so the finished keymap is validated
  // as a whole. On failure every plugin row is emptied, including those attached earlier, while
  // the commands stay attached and the built-in rows keep their shortcuts.
  auto valid = validate_keymap(copy);
  if (!valid) {
    for (std::size_t row = kBuiltinCommandCount; row < copy.bindings.size(); ++row) copy.bindings[row].clear();
    result.status = compose_text("Plugin Bindings Disabled: {}", {valid.error()});
  }
  result.keymap = std::move(copy);
  attach_owners(result.keymap);
  return result;
}

}  // namespace tavelu::configuration
