#pragma once
// The command palette's decisions apart from drawing: the keys of a frame,
// what they do to the state in each mode, the row a request is for, and the
// shortcut a recording takes from the frame's events.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "configuration/keymap.h"
#include "configuration/shortcut.h"
#include "desktop/requests/dialog_states.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

// Presses of this frame; several of one key count as one.
struct PaletteKeys {
  bool down = false;
  bool up = false;
  bool tab = false;
  bool enter = false;
  bool f2 = false;
  bool f3 = false;
  bool escape = false;
};
PaletteKeys palette_keys(const ui::FrameInput& input);

enum class BindingEditMode : std::uint8_t { edit, record };

struct BindingEditRequest {
  // None when the list was empty: nothing happens.
  std::optional<std::size_t> row;
  BindingEditMode mode = BindingEditMode::edit;
};

// What the palette's body decided in one frame; the frame carries it out.
struct PaletteOutputs {
  std::optional<std::size_t> chosen;
  std::optional<BindingEditRequest> edit;
  bool clear = false;
  bool restore = false;
  // An arrow moved the selection: scroll it into view.
  bool moved = false;
};

// The row under the selection, none for an empty list.
std::optional<std::size_t> selected_palette_row(const CommandPaletteState& state);

// Command Palette ⇄ Keyboard Shortcuts, the query kept, the rows ranked again.
void switch_palette_mode(CommandPaletteState& state, const configuration::Keymap& keymap);

// The list keys while the binding editor is closed.
void apply_palette_keys(CommandPaletteState& state, const PaletteKeys& keys, const configuration::Keymap& keymap,
                        PaletteOutputs& outputs);

// The first usable event: a press of a key that has a code (never Escape or
// Enter) or a wheel turn, with its modifiers. The settings page names the
// key at its place on the keyboard when the platform tells it.
enum class RecordedKey : std::uint8_t { logical, physical_first };
std::optional<configuration::Shortcut> recorded_shortcut(std::span<const ui::InputEvent> events,
                                                         RecordedKey which = RecordedKey::logical);

// The text Restore Defaults saves for a row: the table's default for a
// built-in row, the catalog default for a plugin command's action.
std::string default_binding_text(const configuration::Keymap& keymap, std::size_t row);

}  // namespace tavelu::desktop
