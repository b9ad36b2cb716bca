// Per-pixel adjustments of the table, HSL and quantization steps.
#pragma once

#include <cstdint>

#include "detail/engine.h"
#include "detail/pixel.h"
#include "tavelu/support/color_adjustments.h"

namespace tavelu::compositing::detail {

inline std::uint32_t apply_tables(std::uint32_t pixel, const std::uint8_t* red, const std::uint8_t* green,
                                  const std::uint8_t* blue) {
  if (alpha_of(pixel) == 0) {
    return pixel;
  }
  return make_pixel(alpha_of(pixel), red[red_of(pixel)], green[green_of(pixel)], blue[blue_of(pixel)]);
}

// Threshold and hue/saturation/lightness pixels are plugin-api's
// support/color_adjustments.h, which the native paint library uses too.
inline std::uint32_t threshold_pixel(std::uint32_t pixel, std::uint32_t threshold) {
  return support::threshold_pixel(pixel, threshold);
}

inline std::uint32_t hsl_pixel(std::uint32_t pixel, const HslEntry& entry) {
  return support::hsl_pixel(pixel, entry.hue, entry.saturation, entry.lightness);
}

}  // namespace tavelu::compositing::detail
