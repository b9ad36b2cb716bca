#pragma once
// One frame's input as a list of events in arrival order, which Dear ImGui
// 1.86 does not keep: shortcut dispatch and hold gestures need each press and
// release with its repeat flag, and both the key the layout gives (logical)
// and the key at that position on a US keyboard (physical).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavelu::ui {

// The keys of the keyboard, in the order that breaks ties between keys
// sharing a shortcut code. The modifier keys come last: they have no
// shortcut code, their presses and releases are events like any key's, and
// the state they leave is the `Modifiers` every later event carries.
enum class Key : std::uint8_t {
  ArrowDown, ArrowLeft, ArrowRight, ArrowUp,
  Escape, Tab, Backspace, Enter, Insert, Delete, Home, End, PageUp, PageDown,
  Copy, Cut, Paste, Space,
  Colon, Comma, Minus, Period, Plus, Equals, Semicolon,
  OpenBracket, CloseBracket, OpenCurlyBracket, CloseCurlyBracket,
  Backtick, Backslash, Slash, Pipe, Questionmark, Exclamationmark, Quote,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18,
  F19, F20, F21, F22, F23, F24, F25, F26, F27, F28, F29, F30, F31, F32, F33, F34, F35,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
};
inline constexpr std::size_t key_count = static_cast<std::size_t>(Key::RightAlt) + 1;

// "ArrowDown", "A", "Num0", "F12", ...: one word per key, the name shortcut
// tables and key caps use.
std::string_view key_name(Key key);
std::optional<Key> key_from_name(std::string_view name);

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  bool any() const { return ctrl || shift || alt; }
  bool operator==(const Modifiers&) const = default;
};

// Shift, Ctrl and Alt, left or right.
constexpr bool is_modifier_key(Key key) { return key >= Key::LeftShift; }
// The modifiers once `key` (a modifier key) went down or up, from those
// before it and whether its twin on the other side is still held.
Modifiers modifiers_after(Modifiers before, Key key, bool pressed, bool twin_held);

struct KeyEvent {
  Key logical = Key::Escape;
  std::optional<Key> physical = std::nullopt;  // absent when the platform cannot tell
  bool pressed = true;          // false: released
  bool repeat = false;          // an automatic repeat of a held key
  Modifiers modifiers;
  bool operator==(const KeyEvent&) const = default;
};

// Text typed, UTF-8 (one event per character the platform delivered).
struct TextEvent {
  std::string text;
  bool operator==(const TextEvent&) const = default;
};

enum class PointerButton : std::uint8_t { primary, secondary, middle, extra1, extra2 };

// Positions are in the coordinates of the window's Dear ImGui frame (its
// content area, top-left origin).
struct PointerMoved {
  float x = 0;
  float y = 0;
  bool operator==(const PointerMoved&) const = default;
};

// A press or release where the pointer was when it happened, with the
// time it happened in milliseconds on the window system's input clock
// (only differences count: a double click is decided from them).
struct PointerButtonEvent {
  PointerButton button = PointerButton::primary;
  bool pressed = true;
  float x = 0;
  float y = 0;
  Modifiers modifiers;
  std::uint32_t time_ms = 0;
  bool operator==(const PointerButtonEvent&) const = default;
};

// Wheel steps (one notch = 1; positive y scrolls up, positive x right).
struct WheelEvent {
  float dx = 0;
  float dy = 0;
  Modifiers modifiers;
  bool operator==(const WheelEvent&) const = default;
};

// The pointer left the window's content area.
struct PointerGone {
  bool operator==(const PointerGone&) const = default;
};

struct FocusEvent {
  bool focused = true;
  bool operator==(const FocusEvent&) const = default;
};

using InputEvent =
    std::variant<KeyEvent, TextEvent, PointerMoved, PointerButtonEvent, WheelEvent, PointerGone, FocusEvent>;

// What one frame of one window received, and the state at its end.
struct FrameInput {
  std::vector<InputEvent> events;
  // Keys down at the end of the frame (logical keys), in `Key` order.
  std::vector<Key> held_keys;
  Modifiers modifiers;
  bool focused = true;

  bool key_held(Key key) const;
  // The first press of `key` in this frame, repeats included when asked.
  bool key_pressed(Key key, bool count_repeats = false) const;
  // The window lost the keyboard focus in this frame and ends it without.
  // A window that never had the focus loses none: with no window manager
  // (or the focus following the pointer) another window of the program may
  // hold it while the pointer works in this one.
  bool focus_lost() const;
};

// Keeps the held-key set and modifiers in step while events are appended,
// and hands the frame's record over at the frame's start.
class InputRecorder {
 public:
  void add(InputEvent event);
  // The events since the last take, with the held state as it stands now.
  FrameInput take();
  bool empty() const { return pending_.events.empty(); }
  const FrameInput& pending() const { return pending_; }

 private:
  FrameInput pending_;
};

}  // namespace tavelu::ui
