/*
 * Works out which hold gestures are active from the keymap, the modifiers and the keys. The core
 * evaluation walks the command table and asks a callback about each key, so it does not depend on
 * where key state comes from. The frame version supplies a callback that combines the held keys
 * with the frame's events. Nothing is remembered between calls.
 */
#include "desktop/canvas/hold_gestures.h"

#include <algorithm>
#include <variant>

#include "configuration/shortcut.h"
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::desktop {

std::uint8_t modifier_mask(ui::Modifiers modifiers) {
  return static_cast<std::uint8_t>((modifiers.ctrl ? configuration::kCtrl : 0) |
                                   (modifiers.shift ? configuration::kShift : 0) |
                                   (modifiers.alt ? configuration::kAlt : 0));
}

HoldGestures evaluate_hold_gestures(const configuration::Keymap& keymap, std::uint8_t modifiers,
                                    const std::function<bool(std::uint16_t)>& key_active) {
  using configuration::HoldGesture;
  HoldGestures holds;
  const auto table = configuration::command_table();
  // Table rows and keymap bindings are paired by index, so both must keep the same order; rows
  // beyond the shorter of the two are ignored.
  for (std::size_t row = 0; row < table.size() && row < keymap.bindings.size(); ++row) {
    const configuration::CommandAction& action = table[row].action;
    if (action.kind != configuration::CommandKind::hold) continue;
    const bool active = std::any_of(keymap.bindings[row].begin(), keymap.bindings[row].end(),
                                    [&](const configuration::Shortcut& binding) {
                                      if (binding.modifiers != modifiers) return false;
                                      // A binding without a key is met by its modifiers alone. The
                                      // wheel has no held state, so it never activates a hold.
                                      if (binding.key_code == 0) return true;
                                      if (binding.key_code == configuration::kWheelKey) return false;
                                      return key_active(binding.key_code);
                                    });
    if (!active) continue;
    switch (action.hold) {
      case HoldGesture::pan: holds.pan = true; break;
      case HoldGesture::pick: holds.pick = true; break;
      case HoldGesture::erase: holds.erase = true; break;
      case HoldGesture::brush_adjust: holds.brush_adjust = true; break;
      case HoldGesture::brush_adjust_secondary: holds.brush_adjust_secondary = true; break;
      case HoldGesture::straight_stroke: holds.straight_stroke = true; break;
      case HoldGesture::zoom: holds.zoom = true; break;
      case HoldGesture::zoom_out: holds.zoom_out = true; break;
      case HoldGesture::tool_zoom_out: holds.tool_zoom_out = true; break;
      case HoldGesture::layer_pixels: holds.layer_pixels = action.mode; break;
    }
  }
  // The plain brush adjust gives way when one of these holds is active in the same frame. This
  // must follow the loop, since rows can match in any order; the secondary adjust is left as it
  // is.
  if (holds.pan || holds.pick || holds.erase || holds.straight_stroke || holds.zoom || holds.zoom_out)
    holds.brush_adjust = false;
  return holds;
}

std::optional<ui::Key> watched_hold_key(std::uint16_t code) {
  if (code == 32) return ui::Key::Space;
  if (code == 192) return ui::Key::Backtick;
  for (std::size_t k = 0; k < ui::key_count; ++k) {
    const auto key = static_cast<ui::Key>(k);
    if (ui::virtual_key_code(key) == code) return key;
  }
  return std::nullopt;
}

HoldGestures evaluate_hold_gestures(const configuration::Keymap& keymap, std::span<const ui::Key> held,
                                    std::uint8_t modifiers, std::span<const ui::InputEvent> events) {
  return evaluate_hold_gestures(keymap, modifiers, [&](std::uint16_t code) {
    const std::optional<ui::Key> watched = watched_hold_key(code);
    // A code that no toolkit key stands for leaves its hold inactive.
    if (!watched) return false;
    // The first press or release of the key that is not a repeat tells its state before that
    // event: a release means it was down, a press that it was up. A key pressed and released
    // within one frame therefore counts as inactive, and one released and pressed again as active.
    // Later events of that key are not looked at.
    for (const ui::InputEvent& event : events) {
      const auto* key = std::get_if<ui::KeyEvent>(&event);
      if (key == nullptr || key->logical != *watched || key->repeat) continue;
      return !key->pressed;
    }
    return std::find(held.begin(), held.end(), *watched) != held.end();
  });
}

// Only keys are traced back through the events; the modifiers are taken as the frame reports them.
HoldGestures frame_hold_gestures(const configuration::Keymap& keymap, const ui::FrameInput& input) {
  return evaluate_hold_gestures(keymap, input.held_keys, modifier_mask(input.modifiers), input.events);
}

}  // namespace tavelu::desktop
