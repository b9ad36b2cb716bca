/*
 * Translates GLFW key codes and typed characters into the toolkit's keys. Both functions test the
 * contiguous runs first (letters, digits, and for key codes the function keys) and turn a match
 * into an enumerator by its distance from the start of the run, then fall to a switch for keys
 * that stand alone. They keep no state and share only the small arithmetic helper, so either can
 * be used without the other; an empty result means no match.
 */
#include "windowing/key_mapping.h"

#include <GLFW/glfw3.h>

namespace tavelu::windowing {

using ui::Key;

namespace {

// Relies on the enumerators of Key standing in the same order as the run they mirror and without
// gaps: letters from A, digits from Num0, function keys from F1. An enumerator inserted inside
// such a run would shift each key after it. Nothing is checked here, so callers bound `by` first.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

}  // namespace

std::optional<Key> key_from_glfw(int k) {
  // GLFW's letter codes are the ASCII capitals: GLFW_KEY_C is 67 and GLFW_KEY_A 65, so the
  // distance 2 gives the key two places after A.
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return offset(Key::A, k - GLFW_KEY_A);
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return offset(Key::Num0, k - GLFW_KEY_0);
  // The keypad's digits type digits.
  if (k >= GLFW_KEY_KP_0 && k <= GLFW_KEY_KP_9) return offset(Key::Num0, k - GLFW_KEY_KP_0);
  // Needs 25 consecutive function keys in Key, F1 included.
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F25) return offset(Key::F1, k - GLFW_KEY_F1);
  switch (k) {
    case GLFW_KEY_DOWN: return Key::ArrowDown;
    case GLFW_KEY_LEFT: return Key::ArrowLeft;
    case GLFW_KEY_RIGHT: return Key::ArrowRight;
    case GLFW_KEY_UP: return Key::ArrowUp;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return Key::Enter;
    case GLFW_KEY_INSERT: return Key::Insert;
    case GLFW_KEY_DELETE: return Key::Delete;
    case GLFW_KEY_HOME: return Key::Home;
    case GLFW_KEY_END: return Key::End;
    case GLFW_KEY_PAGE_UP: return Key::PageUp;
    case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_COMMA: return Key::Comma;
    case GLFW_KEY_MINUS: return Key::Minus;
    case GLFW_KEY_PERIOD: return Key::Period;
    case GLFW_KEY_EQUAL: return Key::Equals;
    case GLFW_KEY_SEMICOLON: return Key::Semicolon;
    case GLFW_KEY_LEFT_BRACKET: return Key::OpenBracket;
    case GLFW_KEY_RIGHT_BRACKET: return Key::CloseBracket;
    case GLFW_KEY_GRAVE_ACCENT: return Key::Backtick;
    case GLFW_KEY_BACKSLASH: return Key::Backslash;
    case GLFW_KEY_SLASH: return Key::Slash;
    case GLFW_KEY_APOSTROPHE: return Key::Quote;
    case GLFW_KEY_KP_ADD: return Key::Plus;
    case GLFW_KEY_KP_SUBTRACT: return Key::Minus;
    case GLFW_KEY_KP_DECIMAL: return Key::Period;
    case GLFW_KEY_KP_DIVIDE: return Key::Slash;
    case GLFW_KEY_LEFT_SHIFT: return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT: return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL: return Key::LeftCtrl;
    case GLFW_KEY_RIGHT_CONTROL: return Key::RightCtrl;
    case GLFW_KEY_LEFT_ALT: return Key::LeftAlt;
    case GLFW_KEY_RIGHT_ALT: return Key::RightAlt;
    // GLFW_KEY_UNKNOWN (-1) lies below each range above and ends here too.
    default: return std::nullopt;
  }
}

std::optional<Key> key_from_character(char32_t c) {
  if (c >= U'a' && c <= U'z') return offset(Key::A, static_cast<int>(c - U'a'));
  if (c >= U'A' && c <= U'Z') return offset(Key::A, static_cast<int>(c - U'A'));
  if (c >= U'0' && c <= U'9') return offset(Key::Num0, static_cast<int>(c - U'0'));
  // Shifted characters such as ':', '{' and '?' have keys of their own here, which key_from_glfw
  // never gives, since it sees no Shift state.
  switch (c) {
    case U' ': return Key::Space;
    case U':': return Key::Colon;
    case U',': return Key::Comma;
    case U'-': return Key::Minus;
    case U'.': return Key::Period;
    case U'+': return Key::Plus;
    case U'=': return Key::Equals;
    case U';': return Key::Semicolon;
    case U'[': return Key::OpenBracket;
    case U']': return Key::CloseBracket;
    case U'{': return Key::OpenCurlyBracket;
    case U'}': return Key::CloseCurlyBracket;
    case U'`': return Key::Backtick;
    case U'\\': return Key::Backslash;
    case U'/': return Key::Slash;
    case U'|': return Key::Pipe;
    case U'?': return Key::Questionmark;
    case U'!': return Key::Exclamationmark;
    case U'\'': return Key::Quote;
    default: return std::nullopt;
  }
}

}  // namespace tavelu::windowing
