/*
 * Turns a key into its code by offset arithmetic for the three consecutive runs and by a switch
 * for the rest, with an empty result for a key in neither.
 */
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::ui {

std::optional<std::uint16_t> virtual_key_code(Key key) {
  // The distance from the start of a run, meaningful only after the range test beside it has
  // passed.
  const auto at = [key](Key first) { return static_cast<int>(key) - static_cast<int>(first); };
  // Digits (the main row's, named Num0..Num9 here), letters and function
  // keys follow each other in `Key`.
  if (key >= Key::Num0 && key <= Key::Num9) return static_cast<std::uint16_t>('0' + at(Key::Num0));
  // The codes of digits and letters equal their ASCII characters, so C gives 67 and Num7 gives 55.
  if (key >= Key::A && key <= Key::Z) return static_cast<std::uint16_t>('A' + at(Key::A));
  // F1 is 112, so F5 gives 116.
  if (key >= Key::F1 && key <= Key::F35) return static_cast<std::uint16_t>(112 + at(Key::F1));
  switch (key) {
    case Key::ArrowDown: return 40;
    case Key::ArrowLeft: return 37;
    case Key::ArrowRight: return 39;
    case Key::ArrowUp: return 38;
    case Key::Escape: return 27;
    case Key::Tab: return 9;
    case Key::Backspace: return 8;
    case Key::Enter: return 13;
    case Key::Space: return 32;
    case Key::Delete: return 46;
    case Key::Home: return 36;
    case Key::End: return 35;
    case Key::PageUp: return 33;
    case Key::PageDown: return 34;
    // Two keys of one case share a code, so the map cannot be reversed uniquely: 186 stands for
    // either of these.
    case Key::Colon:
    case Key::Semicolon: return 186;
    case Key::Plus:
    case Key::Equals: return 187;
    case Key::Comma: return 188;
    case Key::Minus: return 189;
    case Key::Period: return 190;
    case Key::Slash:
    case Key::Questionmark: return 191;
    case Key::Backtick: return 192;
    case Key::OpenBracket:
    case Key::OpenCurlyBracket: return 219;
    case Key::Backslash:
    case Key::Pipe: return 220;
    case Key::CloseBracket:
    case Key::CloseCurlyBracket: return 221;
    case Key::Quote: return 222;
    default: return std::nullopt;
  }
}

}  // namespace tavelu::ui
