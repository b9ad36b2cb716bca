#pragma once
// Colour values as the colour panel reads and shows them: the hex text a
// painter types, and hue, saturation and value for the wheel. Pure code.

#include <optional>
#include <string_view>

#include "desktop/app/brush_mirror.h"

namespace tavelu::desktop {

// "#abc", "abc", " #AABBCC ": white space trimmed, one leading "#" dropped,
// then exactly 3 or 6 hex digits (3 digits each doubled). Anything else is
// no colour.
std::optional<Rgb> parse_hex_color_text(std::string_view text);

struct Hsv {
  float hue = 0;  // [0, 1)
  float saturation = 0;
  float value = 0;
  bool operator==(const Hsv&) const = default;
};

// The hue is 0 for a grey (chroma below 0.00001), the saturation 0 for black.
Hsv rgb_to_hsv(const Rgb& rgb);

// Channels in 0..1, the hue taken modulo 1.
struct UnitRgb {
  double r = 0;
  double g = 0;
  double b = 0;
};
UnitRgb hsv_to_unit_rgb(double hue, double saturation, double value);
// Each channel clamped to 0..1 and rounded from × 255.
Rgb hsv_to_rgb(double hue, double saturation, double value);

// Rounds half away from zero and clamps to a byte.
std::uint8_t round_to_byte(double value);

}  // namespace tavelu::desktop
