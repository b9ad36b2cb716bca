// Per-pixel adjustments of the table, HSL and quantization steps.
#pragma once

#include <cmath>
#include <cstdint>

#include "detail/engine.h"
#include "detail/pixel.h"

namespace tavelu::compositing::detail {

inline std::uint32_t apply_tables(std::uint32_t pixel, const std::uint8_t* red, const std::uint8_t* green,
                                  const std::uint8_t* blue) {
  if (alpha_of(pixel) == 0) {
    return pixel;
  }
  return make_pixel(alpha_of(pixel), red[red_of(pixel)], green[green_of(pixel)], blue[blue_of(pixel)]);
}

inline std::uint32_t threshold_pixel(std::uint32_t pixel, std::uint32_t threshold) {
  if (alpha_of(pixel) == 0) {
    return pixel;
  }
  const std::uint32_t sum = 54 * red_of(pixel) + 183 * green_of(pixel) + 19 * blue_of(pixel);
  const std::uint32_t value = sum < threshold ? 0u : 255u;
  return make_pixel(alpha_of(pixel), value, value, value);
}

inline std::uint32_t hsl_pixel(std::uint32_t pixel, const HslEntry& entry) {
  if (alpha_of(pixel) == 0 || (entry.hue == 0.0 && entry.saturation == 0.0 && entry.lightness == 0.0)) {
    return pixel;
  }
  const double r = static_cast<double>(red_of(pixel)) / 255.0;
  const double g = static_cast<double>(green_of(pixel)) / 255.0;
  const double b = static_cast<double>(blue_of(pixel)) / 255.0;
  const double mx = std::fmax(r, std::fmax(g, b));
  const double mn = std::fmin(r, std::fmin(g, b));
  const double lightness = (mx + mn) * 0.5;
  const double delta = mx - mn;
  double hue = 0.0;
  double saturation = 0.0;
  if (delta != 0.0) {
    const double s = delta / (1.0 - std::fabs(2.0 * lightness - 1.0));
    if (r == mx) {
      hue = (g - b) / delta;
    } else if (g == mx) {
      hue = (b - r) / delta + 2.0;
    } else {
      hue = (r - g) / delta + 4.0;
    }
    saturation = entry.saturation <= 0.0 ? (entry.saturation + 1.0) * s : (1.0 - s) * entry.saturation + s;
  }
  double new_hue = std::fmod(hue + entry.hue, 6.0);
  if (new_hue < 0.0) {
    new_hue += 6.0;
  }
  const double new_lightness = entry.lightness <= 0.0 ? lightness * (entry.lightness + 1.0)
                                                      : (1.0 - lightness) * entry.lightness + lightness;
  const double chroma = saturation * (1.0 - std::fabs(2.0 * new_lightness - 1.0));
  double f = std::fmod(new_hue, 2.0);
  if (f < 0.0) {
    f += 2.0;
  }
  const double x = chroma * (1.0 - std::fabs(f - 1.0));
  const double m = new_lightness - chroma / 2.0;
  double r1 = 0.0;
  double g1 = 0.0;
  double b1 = 0.0;
  // A hue that wraps to exactly 6.0 gives the same colour in sector 5 as in 0.
  const int sector = new_hue >= 5.0 ? 5 : static_cast<int>(std::floor(new_hue));
  switch (sector) {
    case 0: r1 = chroma; g1 = x; break;
    case 1: r1 = x; g1 = chroma; break;
    case 2: g1 = chroma; b1 = x; break;
    case 3: g1 = x; b1 = chroma; break;
    case 4: r1 = x; b1 = chroma; break;
    default: r1 = chroma; b1 = x; break;
  }
  return make_pixel(alpha_of(pixel), round_to_byte((r1 + m) * 255.0), round_to_byte((g1 + m) * 255.0),
                    round_to_byte((b1 + m) * 255.0));
}

}  // namespace tavelu::compositing::detail
