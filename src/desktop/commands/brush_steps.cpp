/*
 * Steps brush sizes up and down fixed ladders and turns typed digits into an opacity. The liquify
 * brush has its own ladder above 200 and borrows the ordinary one, at double scale, below that.
 * The digit memory belongs to the caller and must be passed back for each key.
 */
#include "desktop/commands/brush_steps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelu::desktop {

namespace {

constexpr std::array<float, 31> diameter_steps = {1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  15,
                                                  20, 25, 30, 35, 40, 45,  50,  60,  70,  80,  90,
                                                  100, 125, 150, 175, 200, 250, 300, 350, 400};
constexpr std::array<float, 11> liquify_steps = {250, 300, 400, 500, 600, 800, 1000, 1250, 1500, 1750, 2048};
constexpr float liquify_ladder_start = 200;
constexpr float liquify_largest = 2048;

}  // namespace

float step_brush_diameter(float diameter, bool larger) {
  if (larger) {
    // The margin treats a size within 0.01 of a rung as being on it: 9.995 steps up to 15, not to
    // 10.
    const float past = diameter + 0.01f;
    for (float step : diameter_steps)
      if (step > past) return step;
    // A diameter already above 400 stays as it is instead of shrinking.
    return std::max(diameter, diameter_steps.back());
  }
  const float below = diameter - 0.01f;
  for (auto step = diameter_steps.rbegin(); step != diameter_steps.rend(); ++step)
    if (*step < below) return *step;
  return diameter_steps.front();
}

float step_liquify_brush_size(float size, bool larger, float minimum) {
  float next = 0;
  if (larger && size >= liquify_ladder_start) {
    next = liquify_largest;
    // The last rung, 2048, is the ceiling rather than a step.
    for (std::size_t i = 0; i + 1 < liquify_steps.size(); ++i)
      if (liquify_steps[i] > size) {
        next = liquify_steps[i];
        break;
      }
  } else if (!larger && size > liquify_ladder_start) {
    next = liquify_ladder_start;
    for (auto step = liquify_steps.rbegin(); step != liquify_steps.rend(); ++step)
      if (*step < size) {
        next = *step;
        break;
      }
  } else {
    // Sizes are doubled for the diameter ladder and halved again: 150 becomes 300, steps up to 350
    // and returns as 175.
    next = step_brush_diameter(2 * size, larger) / 2;
  }
  // Capping the minimum at 2048 keeps the lower bound from exceeding the upper, which std::clamp
  // requires.
  return std::clamp(next, std::min(minimum, liquify_largest), liquify_largest);
}

std::uint32_t opacity_digit_time(double seconds) {
  const double ms = seconds * 1000;
  // Written as a negation so that NaN also gives 0.
  if (!(ms > 0)) return 0;
  if (ms >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(ms);
}

float apply_opacity_digit(OpacityDigitMemory& memory, std::uint8_t digit, std::uint32_t time_ms) {
  // Unsigned subtraction keeps the gap right if the clock wraps. A 4 at 1000 ms and a 5 at 1500 ms
  // give 45%; at 1501 ms the 5 starts anew as 50%.
  if (memory.pending && time_ms - memory.time_ms < 501) {
    // Two digits name a percent, in the byte the digits fit.
    const auto percent = static_cast<std::uint8_t>(10 * memory.first + digit);
    memory = OpacityDigitMemory{};
    return static_cast<float>(percent) / 100.0f;
  }
  // A lone 0 means 100%, yet it is remembered as 0, so a quick 5 after it gives 5%.
  memory = OpacityDigitMemory{true, digit, time_ms};
  return digit == 0 ? 1.0f : static_cast<float>(digit) / 10.0f;
}

}  // namespace tavelu::desktop
