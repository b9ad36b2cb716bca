// The per-pixel rules of the hue/saturation/lightness, threshold and
// posterize adjustments: one definition for the compositing library's
// adjustment steps and the native paint library's colour actions. Pixels are
// straight-alpha words A<<24 | R<<16 | G<<8 | B; a pixel with alpha 0 is
// never changed, and alpha never is. Only exact IEEE operations (fmod,
// round, fabs, min and max), so the bits do not depend on the processor.
#pragma once

#include <cmath>
#include <cstdint>

namespace tavelu::support {

// The weighted sum of the luma weights 54, 183 and 19 (they add up to 256),
// not divided: 0 to 65,280.
constexpr std::uint32_t luma_sum(std::uint32_t pixel) {
  return 54 * ((pixel >> 16) & 0xFF) + 183 * ((pixel >> 8) & 0xFF) + 19 * (pixel & 0xFF);
}

// Red, green and blue all black below `limit` (256 x the level), else all white.
constexpr std::uint32_t threshold_pixel(std::uint32_t pixel, std::uint32_t limit) {
  if ((pixel >> 24) == 0) return pixel;
  return luma_sum(pixel) < limit ? pixel & 0xFF000000u : pixel | 0x00FFFFFFu;
}

// Entry v of the posterize table of `levels` (2 to 256): the nearest of
// that many evenly spaced levels.
constexpr std::uint8_t posterize_entry(std::uint32_t v, std::uint32_t levels) {
  const std::uint32_t steps = levels - 1;
  return static_cast<std::uint8_t>((255 * ((v * steps + 127) / 255) + steps / 2) / steps);
}

// Halves away from zero, then clamped into 0..255.
inline std::uint32_t rounded_byte(double value) {
  const double rounded = std::round(value);
  if (!(rounded > 0.0)) return 0;
  return rounded >= 255.0 ? 255u : static_cast<std::uint32_t>(rounded);
}

// Hue in sixths of a turn, saturation and lightness as fractions (-1..1);
// all three 0 leave the pixel as it is. Greys stay grey whatever the
// saturation.
inline std::uint32_t hsl_pixel(std::uint32_t pixel, double hue, double saturation, double lightness) {
  if ((pixel >> 24) == 0 || (hue == 0.0 && saturation == 0.0 && lightness == 0.0)) return pixel;
  const double r = static_cast<double>((pixel >> 16) & 0xFF) / 255.0;
  const double g = static_cast<double>((pixel >> 8) & 0xFF) / 255.0;
  const double b = static_cast<double>(pixel & 0xFF) / 255.0;
  const double mx = std::fmax(r, std::fmax(g, b));
  const double mn = std::fmin(r, std::fmin(g, b));
  const double l = (mx + mn) * 0.5;
  const double delta = mx - mn;
  double h = 0.0;
  double s = 0.0;
  if (delta != 0.0) {
    const double base = delta / (1.0 - std::fabs(2.0 * l - 1.0));
    if (r == mx) {
      h = (g - b) / delta;
    } else if (g == mx) {
      h = (b - r) / delta + 2.0;
    } else {
      h = (r - g) / delta + 4.0;
    }
    s = saturation <= 0.0 ? (saturation + 1.0) * base : (1.0 - base) * saturation + base;
  }
  double shifted = std::fmod(h + hue, 6.0);
  if (shifted < 0.0) shifted += 6.0;
  const double new_l = lightness <= 0.0 ? l * (lightness + 1.0) : (1.0 - l) * lightness + l;
  const double chroma = s * (1.0 - std::fabs(2.0 * new_l - 1.0));
  double f = std::fmod(shifted, 2.0);
  if (f < 0.0) f += 2.0;
  const double x = chroma * (1.0 - std::fabs(f - 1.0));
  const double m = new_l - chroma / 2.0;
  double r1 = 0.0;
  double g1 = 0.0;
  double b1 = 0.0;
  // A hue that wraps to exactly 6.0 gives the same colour in sector 5 as in 0.
  const int sector = shifted >= 5.0 ? 5 : static_cast<int>(std::floor(shifted));
  switch (sector) {
    case 0: r1 = chroma; g1 = x; break;
    case 1: r1 = x; g1 = chroma; break;
    case 2: g1 = chroma; b1 = x; break;
    case 3: g1 = x; b1 = chroma; break;
    case 4: r1 = x; b1 = chroma; break;
    default: r1 = chroma; b1 = x; break;
  }
  return (pixel & 0xFF000000u) | (rounded_byte((r1 + m) * 255.0) << 16) | (rounded_byte((g1 + m) * 255.0) << 8) |
         rounded_byte((b1 + m) * 255.0);
}

}  // namespace tavelu::support
