/*
 * Checks the conversion between shortcut text and a Shortcut made of a key code and modifier bits.
 * Parsing is generous with case, spaces, order and alternative names, while formatting knows one
 * canonical spelling, so text that goes through both is normalised. Refusals are compared by their
 * exact message. The list functions apply the same rules to several shortcuts separated by commas.
 */
#include "configuration/shortcut.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu::configuration {
namespace {

// An input, the key code and modifier bits it must give, and the canonical text printed from them.
// A key of 0 means that only modifiers were given.
struct Parsed {
  const char* text;
  std::uint16_t key;
  std::uint8_t modifiers;
  const char* printed;
};

TEST(Shortcut, ParsesAndPrintsCanonically) {
  // Modifiers print in the order Ctrl, Alt, Shift whatever the input order. In "Ctrl++" the second
  // plus is the key itself, not an empty piece. Numbers may carry leading zeros: F024 is 111 + 24
  // = 135 and num007 is 96 + 7 = 103. The last case is trimmed of an ideographic space and a
  // no-break space, so trimming goes beyond ASCII.
  const Parsed cases[] = {
      {"ctrl+shift+x", 88, kCtrl | kShift, "Ctrl+Shift+X"},
      {" Shift + CTRL + x ", 88, kCtrl | kShift, "Ctrl+Shift+X"},
      {"X+Shift+Control", 88, kCtrl | kShift, "Ctrl+Shift+X"},
      {"Shift+Ctrl+Alt+a", 65, kCtrl | kShift | kAlt, "Ctrl+Alt+Shift+A"},
      {"Ctrl++", 187, kCtrl, "Ctrl+Plus"},
      {"Ctrl+=", 187, kCtrl, "Ctrl+Plus"},
      {"Ctrl+Plus", 187, kCtrl, "Ctrl+Plus"},
      {"Ctrl+-", 189, kCtrl, "Ctrl+Minus"},
      {"return", 13, 0, "Enter"},
      {"esc", 27, 0, "Escape"},
      {"F24", 135, 0, "F24"},
      {"F024", 135, 0, "F24"},
      {"f", 70, 0, "F"},
      {"Num0", 96, 0, "Num0"},
      {"num007", 103, 0, "Num7"},
      {"Ctrl+Alt+F4", 115, kCtrl | kAlt, "Ctrl+Alt+F4"},
      {"F4", 115, 0, "F4"},
      {"Ctrl+Alt", 0, kCtrl | kAlt, "Ctrl+Alt"},
      {"Wheel", kWheelKey, 0, "Wheel"},
      {"Ctrl+Wheel", kWheelKey, kCtrl, "Ctrl+Wheel"},
      {"Semicolon", 186, 0, "Semicolon"},
      {"\u3000Del\u00A0", 46, 0, "Delete"},
  };
  for (const Parsed& c : cases) {
    auto shortcut = parse_shortcut(c.text);
    ASSERT_TRUE(shortcut) << c.text << ": " << shortcut.error();
    EXPECT_EQ(shortcut->key_code, c.key) << c.text;
    EXPECT_EQ(shortcut->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(format_shortcut(shortcut.value()), c.printed) << c.text;
  }
}

TEST(Shortcut, RefusesWithTheFirstBadPiece) {
  // Unknown pieces are quoted untrimmed, which is why " Foo" keeps its space in the message. F25
  // and F99 get the range message, but F99999 counts as an unknown name. Wheel occupies the place
  // of the regular key. Alt+F4 is refused only in exactly this form; Ctrl+Alt+F4 is accepted in
  // the table above. The four punctuation signs at the end have names that parse, such as
  // Semicolon, but their bare characters do not.
  const std::pair<const char*, const char*> cases[] = {
      {"++", "Unknown Key: "},
      {"Ctrl+", "Unknown Key: "},
      {"", "Unknown Key: "},
      {"Ctrl + Foo", "Unknown Key:  Foo"},
      {"Ctrl+Ctrl+A", "Duplicate Modifier"},
      {"Control+ctrl", "Duplicate Modifier"},
      {"A+B", "Only One Regular Key per Shortcut"},
      {"A+Ctrl+B", "Only One Regular Key per Shortcut"},
      {"A+Wheel", "Only One Regular Key per Shortcut"},
      // The second key is refused before its name is looked at.
      {"A+Nonsense", "Only One Regular Key per Shortcut"},
      {"F0", "Function Keys Range from F1 to F24"},
      {"F25", "Function Keys Range from F1 to F24"},
      {"F99", "Function Keys Range from F1 to F24"},
      {"Fx", "Unknown Key: Fx"},
      {"F99999", "Unknown Key: F99999"},
      {"Num10", "Numpad Keys Range from Num0 to Num9"},
      {"Num", "Unknown Key: Num"},
      {"Numx", "Unknown Key: Numx"},
      {"Alt+F4", "Alt+F4 Is Reserved by the Window Manager"},
      {";", "Unknown Key: ;"},
      {"\\", "Unknown Key: \\"},
      {"`", "Unknown Key: `"},
      {"'", "Unknown Key: '"},
  };
  for (const auto& [text, message] : cases) {
    auto shortcut = parse_shortcut(text);
    ASSERT_FALSE(shortcut) << text;
    EXPECT_EQ(shortcut.error(), message) << text;
  }
}

// Every named key of the key table: its code prints as its canonical name and
// every accepted spelling parses back to it.
TEST(Shortcut, KeyTableRoundTrips) {
  // A code with its canonical name and, where there is one, a second spelling that must lead to
  // the same code.
  struct Key {
    std::uint16_t code;
    const char* name;
    const char* other;  // another accepted spelling, or nullptr
  } keys[] = {
      {8, "Backspace", nullptr}, {9, "Tab", nullptr},      {13, "Enter", "Return"},  {27, "Escape", "Esc"},
      {32, "Space", nullptr},    {33, "PageUp", nullptr},  {34, "PageDown", nullptr}, {35, "End", nullptr},
      {36, "Home", nullptr},     {37, "Left", nullptr},    {38, "Up", nullptr},       {39, "Right", nullptr},
      {40, "Down", nullptr},     {46, "Delete", "Del"},    {48, "0", nullptr},        {57, "9", nullptr},
      {65, "A", "a"},            {90, "Z", "z"},           {96, "Num0", "Num00"},     {105, "Num9", nullptr},
      {107, "NumPlus", nullptr}, {109, "NumMinus", nullptr}, {112, "F1", "F01"},      {135, "F24", nullptr},
      {186, "Semicolon", nullptr}, {187, "Plus", "="},     {188, "Comma", ","},       {189, "Minus", "-"},
      {190, "Period", "."},      {191, "Slash", "/"},      {192, "Backtick", nullptr}, {219, "[", nullptr},
      {220, "Backslash", nullptr}, {221, "]", nullptr},    {222, "Quote", nullptr},   {kWheelKey, "Wheel", nullptr},
  };
  for (const Key& key : keys) {
    EXPECT_EQ(format_shortcut({key.code, 0}), key.name);
    // The canonical name is parsed as well, so whatever formatting prints for these keys can be
    // read back.
    for (const char* spelling : {key.name, key.other}) {
      if (spelling == nullptr) continue;
      auto parsed = parse_shortcut(spelling);
      ASSERT_TRUE(parsed) << spelling << ": " << parsed.error();
      EXPECT_EQ(parsed->key_code, key.code) << spelling;
    }
  }
  // Codes without a name print as their character, surrogates as "?".
  EXPECT_EQ(format_shortcut({200, 0}), "\u00C8");
  // D800 is half of a surrogate pair and no character by itself, so a question mark takes its
  // place while the modifier is still printed.
  EXPECT_EQ(format_shortcut({0xD800, kShift}), "Shift+?");
  // No key and no modifiers give an empty text, which does not parse back: the refusal table lists
  // it as an unknown key.
  EXPECT_EQ(format_shortcut({0, 0}), "");
}

// Lists keep their order and fail as a whole when one entry fails.
TEST(Shortcut, Lists) {
  auto two = parse_shortcut_list("B, Shift+B");
  ASSERT_TRUE(two) << two.error();
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[0], (Shortcut{66, 0}));
  EXPECT_EQ((*two)[1], (Shortcut{66, kShift}));
  EXPECT_EQ(format_shortcut_list(two.value()), "B, Shift+B");

  // The comma separates here, so a trailing one leaves an empty last entry instead of standing for
  // the comma key, as it would in a single shortcut.
  auto trailing = parse_shortcut_list("B,");
  ASSERT_FALSE(trailing);
  EXPECT_EQ(trailing.error(), "Unknown Key: ");
  // The first entry is valid and the other two are not. The message belongs to the second, so the
  // first fault decides.
  auto second_fails = parse_shortcut_list("A, A+B, Ctrl+Ctrl");
  ASSERT_FALSE(second_fails);
  EXPECT_EQ(second_fails.error(), "Only One Regular Key per Shortcut");
}

}  // namespace
}  // namespace tavelu::configuration
