#pragma once
// Keys as GLFW reports them, turned into the toolkit's keys: the physical key
// from the key code (a position on a US keyboard), the logical key from the
// character the layout puts there.

#include <optional>

#include "ui/input_events.h"

namespace tavelu::windowing {

// A GLFW key code (GLFW_KEY_*); absent for keys the toolkit has no name for
// (Super, the keypad's other operators, media keys).
std::optional<ui::Key> key_from_glfw(int glfw_key);

// The key that types this character on the active layout ('a' and 'A' both
// give A; '[' OpenBracket, '{' OpenCurlyBracket, ...).
std::optional<ui::Key> key_from_character(char32_t character);

}  // namespace tavelu::windowing
