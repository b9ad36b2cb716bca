#pragma once
// The number rules of the brush commands, kept apart from the App so they
// are tested alone: the diameter ladder of "[" and "]", the Liquify brush's
// wider ladder, and the two-key opacity entry.

#include <cstdint>

namespace tavelu::desktop {

// The next rung of the diameter ladder; at the ends the diameter stays
// (never below 1, never shrunk above 400).
float step_brush_diameter(float diameter, bool larger);

// The Liquify brush size after one step, within minimum..2048.
float step_liquify_brush_size(float size, bool larger, float minimum);

struct OpacityDigitMemory {
  bool pending = false;
  std::uint8_t first = 0;
  std::uint32_t time_ms = 0;
};

// The frame time as the digit memory keeps it: milliseconds within u32.
std::uint32_t opacity_digit_time(double seconds);

// The opacity a digit gives: two digits within 500 ms give their percent,
// else a lone digit gives its tenth (0 gives 1).
float apply_opacity_digit(OpacityDigitMemory& memory, std::uint8_t digit, std::uint32_t time_ms);

}  // namespace tavelu::desktop
