/*
 * Turns shortcut text into a key code with modifier bits, and back. Parsing trims the text,
 * rewrites a doubled plus sign, splits at the plus signs and takes each piece first as a modifier,
 * then as a key from the tables, stopping at the first piece that fails. Printing uses a table of
 * its own with one name per code, so different spellings come out alike: "ctrl + =" parses to Ctrl
 * with 187 and prints as "Ctrl+Plus". The list functions apply the single forms between commas.
 */
#include "configuration/shortcut.h"

#include <charconv>
#include <optional>

#include "common/text_key.h"
#include "common/unicode_text.h"
#include "common/utf8.h"

namespace tavelu::configuration {
namespace {

// Spellings may share a code when parsing ("enter" and "return" are both 13), but the printing
// table must hold each code once, since its first match is what gets printed.
struct KeyName {
  std::string_view name;  // lower case, as compared when parsing
  std::uint16_t code;
};

// Names that parse as a whole word (compared lower-cased).
constexpr KeyName kNamedKeys[] = {
    {"up", 38},         {"tab", 9},         {"esc", 27},       {"del", 46},         {"end", 35},
    {"down", 40},       {"left", 37},       {"home", 36},      {"plus", 187},       {"space", 32},
    {"enter", 13},      {"right", 39},      {"minus", 189},    {"comma", 188},      {"slash", 191},
    {"quote", 222},     {"wheel", kWheelKey}, {"return", 13},  {"escape", 27},      {"delete", 46},
    {"pageup", 33},     {"period", 190},    {"numplus", 107},  {"pagedown", 34},    {"backtick", 192},
    {"numminus", 109},  {"backspace", 8},   {"semicolon", 186}, {"backslash", 220},
};

// Punctuation keys written as one character.
constexpr KeyName kCharacterKeys[] = {
    {",", 188}, {"-", 189}, {".", 190}, {"/", 191}, {"=", 187}, {"[", 219}, {"]", 221},
};

// Canonical names, for printing.
constexpr KeyName kCanonicalNames[] = {
    {"Backspace", 8}, {"Tab", 9},        {"Enter", 13},      {"Escape", 27},     {"Space", 32},
    {"PageUp", 33},   {"PageDown", 34},  {"End", 35},        {"Home", 36},       {"Left", 37},
    {"Up", 38},       {"Right", 39},     {"Down", 40},       {"Delete", 46},     {"NumPlus", 107},
    {"NumMinus", 109}, {"Semicolon", 186}, {"Plus", 187},    {"Comma", 188},     {"Minus", 189},
    {"Period", 190},  {"Slash", 191},    {"Backtick", 192},  {"[", 219},         {"Backslash", 220},
    {"]", 221},       {"Quote", 222},    {"Wheel", kWheelKey},
};

// Changes only the bytes A to Z, so the bytes of a multi-byte UTF-8 character pass through intact.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A decimal number of digits only that fits 16 bits.
std::optional<std::uint16_t> small_number(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint16_t number = 0;
  // A value above 65535 sets the error, so "f70000" counts as no number at all and ends up as an
  // unknown key, while "f25" is a number and gets the range message.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// Zero means the piece is no modifier; parse_shortcut then tries it as a key.
std::uint8_t modifier_bit(std::string_view lower) {
  if (lower == "ctrl" || lower == "control") return kCtrl;
  if (lower == "shift") return kShift;
  if (lower == "alt") return kAlt;
  return 0;
}

// The key a piece names; `raw` is the piece as written, for the message.
Result<std::uint16_t, ComposedText> resolve_key(std::string_view lower, std::string_view raw) {
  for (const KeyName& key : kNamedKeys)
    if (key.name == lower) return key.code;
  // A lone "f" is settled here as the letter key, before the function-key test, which needs at
  // least two characters.
  if (lower.size() == 1) {
    const char c = lower[0];
    for (const KeyName& key : kCharacterKeys)
      if (key.name[0] == c) return key.code;
    // Letters have the code of their upper-case character and digits that of their own: "z" gives
    // 90, "7" gives 55.
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c);
  }
  if (lower.size() >= 2 && lower[0] == 'f') {
    if (auto number = small_number(lower.substr(1))) {
      if (*number < 1 || *number > 24) return fail(ComposedText(tr_key("Function Keys Range from F1 to F24")));
      // F1 is 112 and F24 is 135, so "f5" gives 111 + 5 = 116.
      return static_cast<std::uint16_t>(111 + *number);
    }
  }
  // Words such as "numplus" were matched in the named table already; here only digits may follow
  // "num", and "num7" gives 96 + 7 = 103.
  if (lower.size() >= 4 && lower.substr(0, 3) == "num") {
    if (auto number = small_number(lower.substr(3))) {
      if (*number > 9) return fail(ComposedText(tr_key("Numpad Keys Range from Num0 to Num9")));
      return static_cast<std::uint16_t>(96 + *number);
    }
  }
  return fail(compose_text("Unknown Key: {}", {raw}));
}

// The inverse of resolve_key: named keys first, then the F and Num ranges undone with the same
// offsets (116 - 111 prints "F5"), then the code as a character.
void append_key_name(std::string& out, std::uint16_t code) {
  for (const KeyName& key : kCanonicalNames) {
    if (key.code == code) {
      out += key.name;
      return;
    }
  }
  if (code >= 112 && code <= 135) {
    out += 'F';
    out += std::to_string(code - 111);
    return;
  }
  if (code >= 96 && code <= 105) {
    out += "Num";
    out += std::to_string(code - 96);
    return;
  }
  // Surrogate code units are not characters on their own and have no valid UTF-8 form, so a
  // placeholder is printed.
  if (code >= 0xD800 && code <= 0xDFFF) {
    out += '?';
    return;
  }
  // Letters and digits print as themselves; any other code as its character.
  append_utf8(out, code);
}

}  // namespace

Result<Shortcut, ComposedText> parse_shortcut(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  // "Ctrl++" reads as "Ctrl+Plus".
  std::string rewritten;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    // The second plus sign is consumed with the first, so a third one starts another piece:
    // "Ctrl+++" becomes "Ctrl+Plus+", whose empty last piece fails as an unknown key.
    if (trimmed[i] == '+' && i + 1 < trimmed.size() && trimmed[i + 1] == '+') {
      rewritten += "+Plus";
      ++i;
    } else {
      rewritten += trimmed[i];
    }
  }

  Shortcut shortcut;
  // Tracks whether a key piece was seen; without one the loop still succeeds, so "Ctrl+Shift"
  // yields modifiers with key code 0.
  bool have_key = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = rewritten.find('+', start);
    const std::string_view raw =
        std::string_view(rewritten).substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    // Only the compared copy is trimmed and lower-cased; the raw piece keeps its spelling for the
    // error message.
    const std::string lower = ascii_lower(trim_unicode_white_space(raw));
    if (const std::uint8_t bit = modifier_bit(lower)) {
      // Both spellings set the same bit, so "Ctrl+Control" is a duplicate too.
      if (shortcut.modifiers & bit) return fail(ComposedText(tr_key("Duplicate Modifier")));
      shortcut.modifiers = static_cast<std::uint8_t>(shortcut.modifiers | bit);
    } else {
      if (have_key) return fail(ComposedText(tr_key("Only One Regular Key per Shortcut")));
      auto key = resolve_key(lower, raw);
      if (!key) return fail(std::move(key).error());
      shortcut.key_code = key.value();
      have_key = true;
    }
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  // F4 is 111 + 4 = 115. The modifiers are compared as a whole, so Ctrl+Alt+F4 is still accepted.
  if (shortcut.key_code == 115 && shortcut.modifiers == kAlt)
    return fail(ComposedText(tr_key("Alt+F4 Is Reserved by the Window Manager")));
  return shortcut;
}

// The order of the parts is fixed here, so "Shift+Ctrl+Z" and "Ctrl+Shift+Z" print the same text.
std::string format_shortcut(Shortcut shortcut) {
  std::string text;
  const auto part = [&text](std::string_view name) {
    if (!text.empty()) text += '+';
    text += name;
  };
  if (shortcut.modifiers & kCtrl) part("Ctrl");
  if (shortcut.modifiers & kAlt) part("Alt");
  if (shortcut.modifiers & kShift) part("Shift");
  if (shortcut.key_code != 0) {
    if (!text.empty()) text += '+';
    append_key_name(text, shortcut.key_code);
  }
  return text;
}

Result<std::vector<Shortcut>, ComposedText> parse_shortcut_list(std::string_view text) {
  std::vector<Shortcut> shortcuts;
  std::size_t start = 0;
  for (;;) {
    // Commas are split off before any piece is parsed, so inside a list the comma key has to be
    // written as the word "Comma", which is also how it is printed.
    const std::size_t comma = text.find(',', start);
    auto shortcut = parse_shortcut(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // One bad piece fails the whole list; the shortcuts parsed before it are dropped.
    if (!shortcut) return fail(std::move(shortcut).error());
    shortcuts.push_back(shortcut.value());
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return shortcuts;
}

std::string format_shortcut_list(std::span<const Shortcut> shortcuts) {
  std::string text;
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    if (i > 0) text += ", ";
    text += format_shortcut(shortcuts[i]);
  }
  return text;
}

}  // namespace tavelu::configuration
