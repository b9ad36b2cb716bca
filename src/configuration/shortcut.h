#pragma once
// A keyboard shortcut of the desktop program and its one text form
// ("Ctrl+Shift+Z", "Alt+Wheel"): parsing, the canonical printing, and lists
// of shortcuts written with commas.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/composed_text.h"
#include "common/result.h"

namespace tavelu::configuration {

inline constexpr std::uint8_t kCtrl = 1;
inline constexpr std::uint8_t kShift = 2;
inline constexpr std::uint8_t kAlt = 4;

// The mouse wheel as a key.
inline constexpr std::uint16_t kWheelKey = 0xFF01;

struct Shortcut {
  // 0: modifiers only; kWheelKey: the wheel; otherwise a virtual-key code.
  std::uint16_t key_code = 0;
  std::uint8_t modifiers = 0;

  // A key that is neither none nor the wheel.
  bool has_regular_key() const { return key_code != 0 && key_code != kWheelKey; }
  bool operator==(const Shortcut&) const = default;
};

// Parses one shortcut; fails with the message of the first bad piece, shown
// in the interface's language.
Result<Shortcut, ComposedText> parse_shortcut(std::string_view text);
// The canonical text: Ctrl, Alt, Shift, then the key; empty for no key and no modifiers.
std::string format_shortcut(Shortcut shortcut);
// Shortcuts separated by commas, every piece counted (a trailing comma gives
// an empty, failing piece). Callers pass a text that is not blank.
Result<std::vector<Shortcut>, ComposedText> parse_shortcut_list(std::string_view text);
// The shortcuts printed and joined with ", ".
std::string format_shortcut_list(std::span<const Shortcut> shortcuts);

}  // namespace tavelu::configuration
