/*
 * Checks two mappings onto one Key type, from GLFW key codes and from the character a layout
 * types. Both return an optional, and an input with no counterpart must give nullopt.
 */
#include "windowing/key_mapping.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace tavelu::windowing {
namespace {

using ui::Key;

TEST(KeyMapping, PhysicalKeysFromGlfwCodes) {
  // Keypad keys fold onto the main ones: GLFW_KEY_KP_7 gives Num7, GLFW_KEY_KP_ENTER gives Enter.
  const std::pair<int, std::optional<Key>> cases[] = {
      {GLFW_KEY_A, Key::A},         {GLFW_KEY_Z, Key::Z},
      {GLFW_KEY_0, Key::Num0},      {GLFW_KEY_KP_7, Key::Num7},
      {GLFW_KEY_F1, Key::F1},       {GLFW_KEY_F25, Key::F25},
      {GLFW_KEY_ESCAPE, Key::Escape}, {GLFW_KEY_KP_ENTER, Key::Enter},
      {GLFW_KEY_LEFT_BRACKET, Key::OpenBracket}, {GLFW_KEY_GRAVE_ACCENT, Key::Backtick},
      {GLFW_KEY_EQUAL, Key::Equals}, {GLFW_KEY_APOSTROPHE, Key::Quote},
      {GLFW_KEY_LEFT_SHIFT, Key::LeftShift}, {GLFW_KEY_RIGHT_CONTROL, Key::RightCtrl},
      {GLFW_KEY_LEFT_ALT, Key::LeftAlt}, {GLFW_KEY_LEFT_SUPER, std::nullopt},
      {GLFW_KEY_MENU, std::nullopt}, {GLFW_KEY_UNKNOWN, std::nullopt},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(key_from_glfw(code), key) << code;
}

TEST(KeyMapping, LogicalKeysFromTheCharacterTheLayoutTypes) {
  // Letters ignore case, so q and Q both give Key::Q, but shifted punctuation has keys of its own:
  // [ and { differ.
  const std::pair<char32_t, std::optional<Key>> cases[] = {
      {U'q', Key::Q}, {U'Q', Key::Q}, {U'5', Key::Num5}, {U'[', Key::OpenBracket}, {U'{', Key::OpenCurlyBracket},
      {U'|', Key::Pipe}, {U'?', Key::Questionmark}, {U'!', Key::Exclamationmark}, {U':', Key::Colon},
      {U'+', Key::Plus}, {U'\u00e9', std::nullopt}, {U'#', std::nullopt},
  };
  // The cast prints a failing character as its code point number.
  for (const auto& [c, key] : cases) EXPECT_EQ(key_from_character(c), key) << static_cast<int>(c);
}

}  // namespace
}  // namespace tavelu::windowing
