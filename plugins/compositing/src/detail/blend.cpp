/*
 * Computes the blend values that would be slow or imprecise to work out in integers for each
 * pixel. The table path runs every source and backdrop byte pair of a mode through separable_value
 * or soft_light_value once, then answers with a lookup. The whole-colour path turns two packed
 * pixels into unit colours, gives one the saturation or luminosity of the other and returns three
 * bytes. Alpha plays no part in either path.
 */
#include "detail/blend.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "detail/pixel.h"

namespace tavelu::compositing::detail {
namespace {

struct Color {
  double r;
  double g;
  double b;
};

double luminosity(const Color& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// Pulls the channels towards the luminosity until they fit 0..1; the weights sum to 1, so the
// luminosity itself is kept. For (1.2, 0.5, 0.5), l is 0.71 and x is 1.2, giving about (1.0,
// 0.586, 0.586).
Color clip_color(Color c) {
  const double l = luminosity(c);
  const double n = std::min({c.r, c.g, c.b});
  const double x = std::max({c.r, c.g, c.b});
  if (n < 0.0) {
    c.r = l + (c.r - l) * l / (l - n);
    c.g = l + (c.g - l) * l / (l - n);
    c.b = l + (c.b - l) * l / (l - n);
  }
  if (x > 1.0) {
    c.r = l + (c.r - l) * (1.0 - l) / (x - l);
    c.g = l + (c.g - l) * (1.0 - l) / (x - l);
    c.b = l + (c.b - l) * (1.0 - l) / (x - l);
  }
  return c;
}

Color set_luminosity(Color c, double l) {
  const double d = l - luminosity(c);
  c.r += d;
  c.g += d;
  c.b += d;
  return clip_color(c);
}

double saturation(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Sorts pointers, not values, so each write lands in the channel it came from. (0.2, 0.6, 0.4)
// with s = 0.8 becomes (0, 0.8, 0.4). A grey input has no hue to stretch and turns black whatever
// s is.
Color set_saturation(Color c, double s) {
  double* channels[3] = {&c.r, &c.g, &c.b};
  std::sort(channels, channels + 3, [](const double* x, const double* y) { return *x < *y; });
  double& low = *channels[0];
  double& middle = *channels[1];
  double& high = *channels[2];
  if (high > low) {
    middle = (middle - low) * s / (high - low);
    high = s;
  } else {
    middle = 0.0;
    high = 0.0;
  }
  // Cleared last, because the middle channel is computed from the old low value.
  low = 0.0;
  return c;
}

Color unit_color(std::uint32_t pixel) {
  return Color{static_cast<double>(red_of(pixel)) / 255.0, static_cast<double>(green_of(pixel)) / 255.0,
               static_cast<double>(blue_of(pixel)) / 255.0};
}

using ByteTable = std::array<std::uint8_t, 65536>;

ByteTable build_table(std::uint32_t mode) {
  ByteTable table{};
  for (std::int32_t s = 0; s < 256; ++s) {
    for (std::int32_t b = 0; b < 256; ++b) {
      const std::uint32_t value =
          mode == 13 ? soft_light_value(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(b))
                     : separable_value(mode, s, b);
      table[static_cast<std::size_t>(s * 256 + b)] = static_cast<std::uint8_t>(value);
    }
  }
  return table;
}

}  // namespace

std::uint32_t soft_light_value(std::uint32_t s, std::uint32_t b) {
  const double cs = static_cast<double>(s) / 255.0;
  const double cb = static_cast<double>(b) / 255.0;
  double value;
  if (cs <= 0.5) {
    value = cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb);
  } else {
    // The two curves meet at cb = 0.25, where both give 0.5.
    const double d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : std::sqrt(cb);
    value = cb + (2.0 * cs - 1.0) * (d - cb);
  }
  return unit_to_byte(value);
}

const std::uint8_t* separable_table(std::uint32_t mode) {
  // Function-local statics: built once, thread-safe, immutable afterwards.
  switch (mode) {
    case 8: {
      static const ByteTable table = build_table(8);
      return table.data();
    }
    case 11: {
      static const ByteTable table = build_table(11);
      return table.data();
    }
    case 13: {
      static const ByteTable table = build_table(13);
      return table.data();
    }
    case 15: {
      static const ByteTable table = build_table(15);
      return table.data();
    }
    default: {
      static const ByteTable table = build_table(21);
      return table.data();
    }
  }
}

void non_separable_values(std::uint32_t mode, std::uint32_t source, std::uint32_t backdrop,
                          std::uint32_t values[3]) {
  const Color cs = unit_color(source);
  const Color cb = unit_color(backdrop);
  Color result;
  switch (mode) {
    // Saturation goes first because changing it shifts the luminosity, which the outer call then
    // sets.
    case 22: result = set_luminosity(set_saturation(cs, saturation(cb)), luminosity(cb)); break;
    case 23: result = set_luminosity(set_saturation(cb, saturation(cs)), luminosity(cb)); break;
    case 24: result = set_luminosity(cs, luminosity(cb)); break;
    default: result = set_luminosity(cb, luminosity(cs)); break;
  }
  values[0] = unit_to_byte(result.r);
  values[1] = unit_to_byte(result.g);
  values[2] = unit_to_byte(result.b);
}

}  // namespace tavelu::compositing::detail
