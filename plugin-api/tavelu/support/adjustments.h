// The parameter rules of the levels and hue/saturation/lightness
// adjustments: one definition for the document checks, the host's native
// backend and the compositing library. Comparisons that NaN fails stand in
// for the finiteness test, so every rule is constexpr.
#pragma once

#include <cstdint>

#include "tavelu/compositing.h"

namespace tavelu::support {

inline constexpr double kLevelsMinimumGamma = 0.1;
inline constexpr double kLevelsMaximumGamma = 10.0;

// Input black below input white, and a finite gamma within 0.1 to 10.
constexpr bool levels_range_valid(std::uint32_t input_black, std::uint32_t input_white, double gamma) {
  return input_black < input_white && gamma >= kLevelsMinimumGamma && gamma <= kLevelsMaximumGamma;
}

// A levels record: every endpoint a byte, then the range rule.
constexpr bool levels_valid(const LevelsSpec& levels) {
  return levels.input_black <= 255 && levels.input_white <= 255 && levels.output_black <= 255 &&
         levels.output_white <= 255 && levels_range_valid(levels.input_black, levels.input_white, levels.gamma);
}

inline constexpr double kHslMaximumHue = 180.0;       // degrees either way
inline constexpr double kHslMaximumPercent = 100.0;  // saturation and lightness, either way

inline constexpr char kHslRangeMessage[] =
    "HSL requires finite hue within 180 degrees and saturation/lightness within 100 percent";

// Finite hue within 180 degrees, saturation and lightness within 100 percent.
constexpr bool hsl_valid(double hue, double saturation, double lightness) {
  const auto within = [](double value, double limit) { return value >= -limit && value <= limit; };
  return within(hue, kHslMaximumHue) && within(saturation, kHslMaximumPercent) &&
         within(lightness, kHslMaximumPercent);
}

}  // namespace tavelu::support
