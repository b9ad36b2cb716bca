/*
 * Turns one frame of input into palette decisions without drawing anything. Key presses are
 * gathered into PaletteKeys, then applied to the selection and the mode, and what needs the app is
 * left in PaletteOutputs for the caller to carry out. Requests name a row by its number in the
 * command table, with plugin commands numbered after it, and not by its place in the ranked list.
 */
#include "desktop/windows/palette/palette_model.h"

#include <algorithm>
#include <variant>

#include "desktop/commands/command_search.h"
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::desktop {

namespace {

std::uint8_t modifier_bits(const ui::Modifiers& modifiers) {
  std::uint8_t bits = 0;
  if (modifiers.ctrl) bits |= configuration::kCtrl;
  if (modifiers.shift) bits |= configuration::kShift;
  if (modifiers.alt) bits |= configuration::kAlt;
  return bits;
}

}  // namespace

PaletteKeys palette_keys(const ui::FrameInput& input) {
  PaletteKeys keys;
  keys.down = input.key_pressed(ui::Key::ArrowDown, true);
  keys.up = input.key_pressed(ui::Key::ArrowUp, true);
  keys.tab = input.key_pressed(ui::Key::Tab);
  keys.enter = input.key_pressed(ui::Key::Enter);
  keys.f2 = input.key_pressed(ui::Key::F2);
  keys.f3 = input.key_pressed(ui::Key::F3);
  keys.escape = input.key_pressed(ui::Key::Escape);
  return keys;
}

// An index left past the end by a shorter list stands for the last row: index 7 with 3 ranked rows
// reads ranked_rows[2]. The empty check must come first, since size() - 1 would wrap around.
std::optional<std::size_t> selected_palette_row(const CommandPaletteState& state) {
  if (state.ranked_rows.empty()) return std::nullopt;
  return state.ranked_rows[std::min(state.selected_index, state.ranked_rows.size() - 1)];
}

void switch_palette_mode(CommandPaletteState& state, const configuration::Keymap& keymap) {
  state.listing_mode = !state.listing_mode;
  build_command_list(state, keymap);
}

void apply_palette_keys(CommandPaletteState& state, const PaletteKeys& keys, const configuration::Keymap& keymap,
                        PaletteOutputs& outputs) {
  const std::size_t count = state.ranked_rows.size();
  if (keys.down && count > 0) {
    state.selected_index = std::min(state.selected_index + 1, count - 1);
    // Set even when the selection is already at the end, so a selected row that was scrolled out
    // of sight comes back into view.
    outputs.moved = true;
  }
  if (keys.up && count > 0) {
    // The min pulls a stale index back into range: 9 with 4 rows becomes 3.
    if (state.selected_index > 0) state.selected_index = std::min(state.selected_index - 1, count - 1);
    outputs.moved = true;
  }
  // Tab goes before Enter, so with both in one frame Enter acts on the new mode and its rebuilt
  // list.
  if (keys.tab) switch_palette_mode(state, keymap);
  if (keys.enter) {
    if (state.listing_mode)
      outputs.edit = BindingEditRequest{selected_palette_row(state), BindingEditMode::edit};
    else
      outputs.chosen = selected_palette_row(state);
  }
  if (state.listing_mode && keys.f2) outputs.edit = BindingEditRequest{selected_palette_row(state), BindingEditMode::edit};
  // Tested last, so F3 wins over F2 or Enter pressed in the same frame.
  if (state.listing_mode && keys.f3)
    outputs.edit = BindingEditRequest{selected_palette_row(state), BindingEditMode::record};
}

std::optional<configuration::Shortcut> recorded_shortcut(std::span<const ui::InputEvent> events, RecordedKey which) {
  for (const ui::InputEvent& event : events) {
    if (const auto* key = std::get_if<ui::KeyEvent>(&event)) {
      const ui::Key named = which == RecordedKey::physical_first && key->physical ? *key->physical : key->logical;
      // Releases, Escape and Enter are passed over without ending the search: an Enter press
      // followed by Ctrl+wheel in one frame still gives the wheel shortcut.
      if (!key->pressed || named == ui::Key::Escape || named == ui::Key::Enter) continue;
      const std::optional<std::uint16_t> code = ui::virtual_key_code(named);
      if (!code) continue;
      return configuration::Shortcut{*code, modifier_bits(key->modifiers)};
    }
    if (const auto* wheel = std::get_if<ui::WheelEvent>(&event)) {
      if (wheel->dx == 0 && wheel->dy == 0) continue;
      return configuration::Shortcut{configuration::kWheelKey, modifier_bits(wheel->modifiers)};
    }
  }
  return std::nullopt;
}

std::string default_binding_text(const configuration::Keymap& keymap, std::size_t row) {
  const auto table = configuration::command_table();
  if (row < table.size()) return std::string(table[row].default_shortcuts);
  // Plugin rows follow the table: with 100 built-in rows, row 102 is plugin command 2. A row past
  // both gives empty text.
  const std::size_t plugin = row - table.size();
  if (plugin >= keymap.plugin_commands.size()) return {};
  return std::string(configuration::default_shortcut_for(keymap.plugin_commands[plugin].action));
}

}  // namespace tavelu::desktop
