#include "desktop/canvas/hold_gestures.h"

#include <algorithm>

#include "configuration/shortcut.h"
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::desktop {

std::uint8_t modifier_mask(ui::Modifiers modifiers) {
  return static_cast<std::uint8_t>((modifiers.ctrl ? configuration::kCtrl : 0) |
                                   (modifiers.shift ? configuration::kShift : 0) |
                                   (modifiers.alt ? configuration::kAlt : 0));
}

HoldGestures evaluate_hold_gestures(const configuration::Keymap& keymap, std::uint8_t modifiers,
                                    const std::function<bool(std::uint16_t)>& key_held) {
  using configuration::HoldGesture;
  HoldGestures holds;
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size() && row < keymap.bindings.size(); ++row) {
    const configuration::CommandAction& action = table[row].action;
    if (action.kind != configuration::CommandKind::hold) continue;
    for (const configuration::Shortcut& binding : keymap.bindings[row]) {
      if (binding.modifiers != modifiers) continue;
      if (binding.key_code == configuration::kWheelKey) continue;
      if (binding.key_code != 0 && !key_held(binding.key_code)) continue;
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
  }
  if (holds.pan || holds.pick || holds.erase || holds.straight_stroke || holds.zoom || holds.zoom_out)
    holds.brush_adjust = false;
  return holds;
}

HoldGestures frame_hold_gestures(const configuration::Keymap& keymap, const ui::FrameInput& input) {
  return evaluate_hold_gestures(keymap, modifier_mask(input.modifiers), [&input](std::uint16_t code) {
    return std::any_of(input.held_keys.begin(), input.held_keys.end(),
                       [code](ui::Key key) { return ui::virtual_key_code(key) == code; });
  });
}

}  // namespace tavelu::desktop
