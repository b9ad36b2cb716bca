#pragma once
// The hold gestures of a frame: each hold row of the command table whose
// keymap binding matches the modifiers exactly and whose key (if any) is
// held now.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "configuration/keymap.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

struct HoldGestures {
  bool pan = false;
  bool pick = false;
  bool erase = false;
  bool brush_adjust = false;
  bool brush_adjust_secondary = false;
  bool straight_stroke = false;
  bool zoom = false;
  bool zoom_out = false;
  bool tool_zoom_out = false;
  // The mode of the layer-pixels row that matched last.
  std::optional<configuration::LayerPixelsMode> layer_pixels;

  bool operator==(const HoldGestures&) const = default;
};

// Ctrl 1, Shift 2, Alt 4.
std::uint8_t modifier_mask(ui::Modifiers modifiers);

// `key_active` answers for a binding's virtual-key code. Each hold row
// takes the first of its shortcuts that is active.
HoldGestures evaluate_hold_gestures(const configuration::Keymap& keymap, std::uint8_t modifiers,
                                    const std::function<bool(std::uint16_t)>& key_active);

// The toolkit key a hold bound to this code watches: Space for 32, the
// backtick for 192, else the first key in key order with the code.
std::optional<ui::Key> watched_hold_key(std::uint16_t code);

// The holds of a frame: a key's first press of the frame (repeats aside)
// leaves it inactive in that frame, its release keeps it active in the frame
// that holds it, and without either the keys held now count.
HoldGestures evaluate_hold_gestures(const configuration::Keymap& keymap, std::span<const ui::Key> held,
                                    std::uint8_t modifiers, std::span<const ui::InputEvent> events);
HoldGestures frame_hold_gestures(const configuration::Keymap& keymap, const ui::FrameInput& input);

}  // namespace tavelu::desktop
