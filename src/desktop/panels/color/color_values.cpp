/*
 * Converts between typed hex text, RGB bytes and hue, saturation and value, keeping no state. Hue
 * is counted in turns, so 1/3 is green and 1 is red again. The way back to bytes runs through
 * hsv_to_unit_rgb and ends in round_to_byte.
 */
#include "desktop/panels/color/color_values.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<std::uint8_t> nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

// "#1aF" yields the digits 1, 10 and 15, which double to 0x11, 0xAA and 0xFF.
std::optional<Rgb> parse_hex_color_text(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  if (text.starts_with('#')) text.remove_prefix(1);
  // Checked before the loop, which could otherwise write past the six digits.
  if (text.size() != 3 && text.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 6> digits{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto digit = nibble(text[i]);
    if (!digit) return std::nullopt;
    digits[i] = *digit;
  }
  if (text.size() == 3)
    return Rgb{static_cast<std::uint8_t>(digits[0] * 0x11), static_cast<std::uint8_t>(digits[1] * 0x11),
               static_cast<std::uint8_t>(digits[2] * 0x11)};
  return Rgb{static_cast<std::uint8_t>(digits[0] << 4 | digits[1]),
             static_cast<std::uint8_t>(digits[2] << 4 | digits[3]),
             static_cast<std::uint8_t>(digits[4] << 4 | digits[5])};
}

Hsv rgb_to_hsv(const Rgb& rgb) {
  const float r = static_cast<float>(rgb[0]) / 255.0f;
  const float g = static_cast<float>(rgb[1]) / 255.0f;
  const float b = static_cast<float>(rgb[2]) / 255.0f;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float chroma = max - min;
  Hsv hsv;
  // Also keeps the divisions by chroma away from zero.
  if (chroma >= 0.00001f) {
    if (max == r) {
      // With red largest, the quotient lies in −1..1, and a negative one belongs at the end of the
      // circle: {255, 0, 128} gives −0.502, then 5.498, then a hue of about 0.916.
      float sector = std::fmod((g - b) / chroma, 6.0f);
      if (sector < 0) sector += 6.0f;
      hsv.hue = sector / 6.0f;
    } else if (max == g) {
      hsv.hue = ((b - r) / chroma + 2.0f) / 6.0f;
    } else {
      hsv.hue = ((r - g) / chroma + 4.0f) / 6.0f;
    }
    if (hsv.hue >= 1.0f) hsv.hue -= 1.0f;
  }
  hsv.saturation = max > 0 ? chroma / max : 0.0f;
  hsv.value = max;
  return hsv;
}

UnitRgb hsv_to_unit_rgb(double hue, double saturation, double value) {
  const double h6 = (hue - std::floor(hue)) * 6.0;
  // A tiny negative hue can round to a full turn, making h6 exactly 6; the clamp keeps it in the
  // last sector, where x is 0 and the result is red.
  const int sector = std::clamp(static_cast<int>(std::floor(h6)), 0, 5);
  const double c = value * saturation;
  // The middle channel rises and falls along the sectors: hue 1/12 gives h6 = 0.5 and x = c / 2,
  // an orange.
  const double x = c * (1.0 - std::fabs(std::fmod(h6, 2.0) - 1.0));
  // Added to every channel, so that the largest equals `value`.
  const double m = value - c;
  UnitRgb out;
  switch (sector) {
    case 0: out = {c, x, 0}; break;
    case 1: out = {x, c, 0}; break;
    case 2: out = {0, c, x}; break;
    case 3: out = {0, x, c}; break;
    case 4: out = {x, 0, c}; break;
    default: out = {c, 0, x}; break;
  }
  out.r += m;
  out.g += m;
  out.b += m;
  return out;
}

std::uint8_t round_to_byte(double value) {
  // Written as a negation so that NaN also gives 0. Both limits come before the cast, which is
  // undefined out of range.
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint8_t>(std::floor(value + 0.5));
}

Rgb hsv_to_rgb(double hue, double saturation, double value) {
  const UnitRgb unit = hsv_to_unit_rgb(hue, saturation, value);
  auto channel = [](double c) { return round_to_byte(std::clamp(c, 0.0, 1.0) * 255.0); };
  return {channel(unit.r), channel(unit.g), channel(unit.b)};
}

}  // namespace tavelu::desktop
