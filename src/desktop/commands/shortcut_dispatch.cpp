/*
 * Turns key presses into desktop commands by comparing each press, as a key code and a modifier
 * mask, with the bindings of the keymap. One row index serves both the bindings and the command
 * table, with plugin commands after the built-in rows, and row_command resolves it. Each call of
 * dispatch_shortcut_events first refreshes a keymap that lacks catalog rows, gives up while
 * something else owns the keys, then queues what match_shortcut_events returns. The canvas's
 * cancel states leave that path: they are changed in place and queue nothing.
 */
#include "desktop/commands/shortcut_dispatch.h"

#include <imgui.h>

#include <algorithm>
#include <variant>

#include "desktop/app/app.h"
#include "desktop/canvas/hold_gestures.h"
#include "desktop/commands/command_ids.h"
#include "desktop/requests/desktop_command_value.h"
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::desktop {

namespace {

using configuration::DesktopCommand;

// Stops at the shorter of the two lists, because rows past the table belong to plugin commands and
// have no action kind to look up.
bool hold_row_uses(const configuration::Keymap& keymap, configuration::Shortcut pressed) {
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size() && row < keymap.bindings.size(); ++row) {
    if (table[row].action.kind != configuration::CommandKind::hold) continue;
    for (const configuration::Shortcut& binding : keymap.bindings[row])
      if (binding == pressed) return true;
  }
  return false;
}

// The first command row, in keymap order, bound to the shortcut.
std::optional<std::size_t> matching_row(const configuration::Keymap& keymap, configuration::Shortcut pressed) {
  for (std::size_t row = 0; row < keymap.bindings.size(); ++row) {
    // Rows without a command are passed over, so callers may dereference row_command for the row
    // returned here. When two rows share a shortcut, the lower row wins.
    if (!row_command(keymap, row)) continue;
    for (const configuration::Shortcut& binding : keymap.bindings[row])
      if (binding == pressed) return row;
  }
  return std::nullopt;
}

bool is_cancel(DesktopCommand command) { return variant_of(command) == CommandVariant::cancel; }

bool passes_liquify(DesktopCommand command) {
  switch (variant_of(command)) {
    case CommandVariant::undo:
    case CommandVariant::redo:
    case CommandVariant::smaller_brush:
    case CommandVariant::larger_brush:
    case CommandVariant::cancel: return true;
    // Undo and redo can also arrive as general interface commands, so their ids are let through as
    // well as their own variants.
    case CommandVariant::ui_command: return command.code == command_id::undo || command.code == command_id::redo;
    default: return false;
  }
}

bool repeats(DesktopCommand command) {
  switch (variant_of(command)) {
    case CommandVariant::smaller_brush:
    case CommandVariant::larger_brush:
    case CommandVariant::softer_brush:
    case CommandVariant::harder_brush: return true;
    default: return false;
  }
}

// The second state takes precedence: while it is present, the first is left alone. It becomes
// requested only if its companion is present too, and otherwise falls back to absent.
void mark_cancel(CanvasCancelStates& cancel) {
  if (cancel.second != CanvasCancelStates::absent) {
    cancel.second = cancel.companion != CanvasCancelStates::absent ? CanvasCancelStates::requested
                                                                   : CanvasCancelStates::absent;
  } else {
    cancel.first = CanvasCancelStates::requested;
  }
}

}  // namespace

std::optional<DesktopCommand> row_command(const configuration::Keymap& keymap, std::size_t row) {
  const auto table = configuration::command_table();
  if (row < table.size()) {
    if (table[row].action.kind != configuration::CommandKind::run_command) return std::nullopt;
    return table[row].action.command;
  }
  // Plugin rows continue the numbering of the table: with a table of 50 rows, row 52 is plugin
  // command 2. A row past the last plugin command has no command.
  const std::size_t plugin = row - table.size();
  if (plugin >= keymap.plugin_commands.size()) return std::nullopt;
  return ui_command(keymap.plugin_commands[plugin].command_code);
}

std::vector<DesktopCommand> match_shortcut_events(const configuration::Keymap& keymap,
                                                  std::span<const ui::InputEvent> events, const ShortcutFacts& facts,
                                                  CanvasCancelStates& cancel) {
  std::vector<DesktopCommand> queued;
  for (const ui::InputEvent& event : events) {
    const auto* key = std::get_if<ui::KeyEvent>(&event);
    if (key == nullptr || !key->pressed) continue;
    // The physical key is preferred and the logical one used only when it is missing. Keys without
    // a virtual key code cannot be bound and are skipped.
    const std::optional<std::uint16_t> code = ui::virtual_key_code(key->physical.value_or(key->logical));
    if (!code) continue;
    const configuration::Shortcut pressed{*code, modifier_mask(key->modifiers)};
    // Keys that hold a gesture are not commands.
    if (hold_row_uses(keymap, pressed)) continue;
    std::optional<std::size_t> row = matching_row(keymap, pressed);
    const bool cancellable = cancel.first != CanvasCancelStates::absent || cancel.second != CanvasCancelStates::absent;
    if (cancellable) {
      // Escape still cancels while modifiers are held.
      if (!row && pressed.modifiers != 0) row = matching_row(keymap, configuration::Shortcut{*code, 0});
      // Handled before the Liquify and repeat filters below, so neither can hold a cancel back.
      // The press is used up here and does not reach the queue.
      if (row && is_cancel(*row_command(keymap, *row))) {
        mark_cancel(cancel);
        continue;
      }
    }
    if (!row) continue;
    const DesktopCommand command = *row_command(keymap, *row);
    if (facts.liquify_open && !passes_liquify(command)) continue;
    // Nudges are settled before the repeat check, so a held key keeps nudging in Move mode.
    // Outside Move mode the press is dropped.
    if (variant_of(command) == CommandVariant::ui_command && is_nudge(command.code)) {
      if (facts.move_mode) queued.push_back(command);
      continue;
    }
    if (key->repeat && !repeats(command)) continue;
    queued.push_back(command);
  }
  return queued;
}

std::vector<DesktopCommand> held_shortcut_commands(const configuration::Keymap& keymap, std::span<const ui::Key> held,
                                                   std::uint8_t modifiers) {
  std::vector<DesktopCommand> commands;
  for (std::size_t row = 0; row < keymap.bindings.size(); ++row) {
    const std::optional<DesktopCommand> command = row_command(keymap, row);
    if (!command) continue;
    const bool down = std::any_of(keymap.bindings[row].begin(), keymap.bindings[row].end(),
                                  [&](const configuration::Shortcut& binding) {
                                    // The modifiers must be equal, not merely included: with Ctrl
                                    // and Shift held (3), a binding with Ctrl alone (1) does not
                                    // count as down.
                                    if (!binding.has_regular_key() || binding.modifiers != modifiers) return false;
                                    return std::any_of(held.begin(), held.end(), [&](ui::Key key) {
                                      return ui::virtual_key_code(key) == binding.key_code;
                                    });
                                  });
    if (down) commands.push_back(*command);
  }
  return commands;
}

void dispatch_shortcut_events(App& app) {
  KeymapWatch& watch = app.commands.keymap_watch;
  // The number of registered actions stands for the catalog. It is remembered before the rebuild,
  // so a catalog that adds no rows does not cause a rebuild on each call. This comes before the
  // early returns and so also happens while the palette is open.
  const std::size_t catalog = app.runtime->registry.actions.size();
  // Without catalog rows the keymap is rebuilt once for each catalog it saw.
  if (app.settings.keybindings.bindings.size() == configuration::kBuiltinCommandCount &&
      watch.rebuilt_for_catalog != catalog) {
    watch.rebuilt_for_catalog = catalog;
    rebuild_keymap(app);
  }
  if (app.actions.dialogs.palette) return;
  const bool liquify = app.actions.dialogs.liquify.has_value();
  if (app.frame.lock.locked && !liquify) return;
  if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput) return;
  if (app.frame.input == nullptr) return;
  const ShortcutFacts facts{liquify, app.requests.toolbox_mode() == ToolboxMode::move};
  for (DesktopCommand command :
       match_shortcut_events(app.settings.keybindings, app.frame.input->events, facts, app.canvas.cancel))
    app.commands.queued.emplace_back(command);
}

}  // namespace tavelu::desktop
