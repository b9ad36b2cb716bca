#pragma once
// The one map from the toolkit's keys to the virtual-key codes that
// shortcuts are stored with (the keymap's key numbers): shortcut recording,
// the shortcut dispatcher and the settings' shortcut page share it.

#include <cstdint>
#include <optional>

#include "ui/input_events.h"

namespace tavelu::ui {

// Nothing for keys that no shortcut can name (Insert, Copy, Cut, Paste,
// Exclamationmark).
std::optional<std::uint16_t> virtual_key_code(Key key);

}  // namespace tavelu::ui
