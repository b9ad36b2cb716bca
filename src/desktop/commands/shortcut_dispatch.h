#pragma once
// Key presses of a frame turned into desktop commands through the keymap:
// the matching over the event list (tested without a window) and the
// frame's call, which appends to the command queue.

#include <span>
#include <vector>

#include "configuration/keymap.h"
#include "desktop/canvas/canvas_state.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

struct App;

struct ShortcutFacts {
  bool liquify_open = false;
  // The toolbox is in its Move mode: the nudge keys act.
  bool move_mode = false;
};

// The row's command, for rows that run one (never hold or wheel rows).
std::optional<configuration::DesktopCommand> row_command(const configuration::Keymap& keymap, std::size_t row);

// The commands the presses among `events` ask for, in order; the cancel
// shortcut marks the canvas's cancel states instead while it has a gesture
// to cancel.
std::vector<configuration::DesktopCommand> match_shortcut_events(const configuration::Keymap& keymap,
                                                                 std::span<const ui::InputEvent> events,
                                                                 const ShortcutFacts& facts,
                                                                 CanvasCancelStates& cancel);

// The commands of the rows whose shortcut is held down now: its key among
// `held` and exactly its modifiers (Ctrl 1, Shift 2, Alt 4), keymap order.
std::vector<configuration::DesktopCommand> held_shortcut_commands(const configuration::Keymap& keymap,
                                                                  std::span<const ui::Key> held,
                                                                  std::uint8_t modifiers);

// The frame's presses into the queue, unless the palette is open, the canvas
// is locked outside Liquify or a text field has the keys.
void dispatch_shortcut_events(App& app);

}  // namespace tavelu::desktop
