/*
 * Records input events into one pending frame and answers questions about a finished one, next to
 * the table that maps keys to names. InputRecorder::add updates held keys, modifiers and focus as
 * events arrive, and take copies the record out but clears just the events, so held state carries
 * into the next frame. The FrameInput queries scan such a copy.
 */
#include "ui/input_events.h"

#include <algorithm>
#include <array>

namespace tavelu::ui {

namespace {

// Indexed by the enum value, so the order must match Key entry for entry. A swap would compile and
// misname both keys, and a missing entry would leave an empty name at the end.
constexpr std::array<std::string_view, key_count> key_names = {
    "ArrowDown", "ArrowLeft", "ArrowRight", "ArrowUp",
    "Escape", "Tab", "Backspace", "Enter", "Insert", "Delete", "Home", "End", "PageUp", "PageDown",
    "Copy", "Cut", "Paste", "Space",
    "Colon", "Comma", "Minus", "Period", "Plus", "Equals", "Semicolon",
    "OpenBracket", "CloseBracket", "OpenCurlyBracket", "CloseCurlyBracket",
    "Backtick", "Backslash", "Slash", "Pipe", "Questionmark", "Exclamationmark", "Quote",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
    "F25", "F26", "F27", "F28", "F29", "F30", "F31", "F32", "F33", "F34", "F35",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
};

}  // namespace

std::string_view key_name(Key key) { return key_names[static_cast<std::size_t>(key)]; }

std::optional<Key> key_from_name(std::string_view name) {
  for (std::size_t i = 0; i < key_count; ++i) {
    if (key_names[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

Modifiers modifiers_after(Modifiers before, Key key, bool pressed, bool twin_held) {
  // Releasing LeftShift while RightShift is held gives false || true, so shift stays set until the
  // second one goes up.
  const bool down = pressed || twin_held;
  switch (key) {
    case Key::LeftShift:
    case Key::RightShift: before.shift = down; break;
    case Key::LeftCtrl:
    case Key::RightCtrl: before.ctrl = down; break;
    case Key::LeftAlt:
    case Key::RightAlt: before.alt = down; break;
    default: break;
  }
  return before;
}

bool FrameInput::key_held(Key key) const {
  return std::find(held_keys.begin(), held_keys.end(), key) != held_keys.end();
}

bool FrameInput::key_pressed(Key key, bool count_repeats) const {
  return std::any_of(events.begin(), events.end(), [&](const InputEvent& event) {
    const auto* k = std::get_if<KeyEvent>(&event);
    return k != nullptr && k->logical == key && k->pressed && (count_repeats || !k->repeat);
  });
}

bool FrameInput::focus_lost() const {
  // A loss and a regain within one frame end with focused true, and so report nothing.
  return !focused && std::any_of(events.begin(), events.end(), [](const InputEvent& event) {
    const auto* focus = std::get_if<FocusEvent>(&event);
    return focus != nullptr && !focus->focused;
  });
}

void InputRecorder::add(InputEvent event) {
  if (const auto* k = std::get_if<KeyEvent>(&event)) {
    auto& held = pending_.held_keys;
    // The list stays sorted, so one search gives both the membership test and the insertion point.
    // A repeated press adds no second entry, and a release of a key not held changes nothing.
    const auto at = std::lower_bound(held.begin(), held.end(), k->logical);
    const bool present = at != held.end() && *at == k->logical;
    if (k->pressed && !present) held.insert(at, k->logical);
    if (!k->pressed && present) held.erase(at);
    pending_.modifiers = k->modifiers;
  } else if (const auto* b = std::get_if<PointerButtonEvent>(&event)) {
    pending_.modifiers = b->modifiers;
  } else if (const auto* w = std::get_if<WheelEvent>(&event)) {
    pending_.modifiers = w->modifiers;
  } else if (const auto* f = std::get_if<FocusEvent>(&event)) {
    pending_.focused = f->focused;
    // Releases after a focus loss never arrive: nothing stays held.
    if (!f->focused) {
      pending_.held_keys.clear();
      pending_.modifiers = {};
    }
  }
  // Comes last because the pointers above point into the event that is moved from here.
  pending_.events.push_back(std::move(event));
}

FrameInput InputRecorder::take() {
  FrameInput frame = pending_;
  pending_.events.clear();
  return frame;
}

}  // namespace tavelu::ui
