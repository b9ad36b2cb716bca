// The 26 blend modes: the per-channel value F of each separable mode and the
// whole-colour modes.
#pragma once

#include <cstdint>

#include "detail/pixel.h"

namespace tavelu::compositing::detail {

inline constexpr std::int32_t clamp_byte(std::int32_t value) {
  return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// F of a separable mode for source s and backdrop b; modes whose F needs a
// division or floating point go through byte tables (see blend_tables).
inline constexpr std::uint32_t separable_value(std::uint32_t mode, std::int32_t s, std::int32_t b) {
  switch (mode) {
    case 0: return static_cast<std::uint32_t>(s);
    case 1: return div255(static_cast<std::uint32_t>(s * b + 127));
    case 2: return 255u - div255(static_cast<std::uint32_t>((255 - s) * (255 - b) + 127));
    case 3:
      return b >= 128 ? 255u - div255(static_cast<std::uint32_t>((510 - 2 * s) * (255 - b) + 127))
                      : div255(static_cast<std::uint32_t>(2 * s * b + 127));
    case 4: return static_cast<std::uint32_t>(s < b ? s : b);
    case 5: return static_cast<std::uint32_t>(s > b ? s : b);
    case 6: return static_cast<std::uint32_t>(s + b > 255 ? 255 : s + b);
    case 7: return static_cast<std::uint32_t>(s > b ? s - b : b - s);
    case 8: {
      if (b == 255) return 255;
      if (s == 0) return 0;
      const std::int32_t sum = s + b - 255;
      const std::int32_t value = (510 * (sum > 0 ? sum : 0) + s) / (2 * s);
      return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    }
    case 9: return static_cast<std::uint32_t>(s + b - 255 > 0 ? s + b - 255 : 0);
    case 11: {
      if (b == 0) return 0;
      if (s == 255) return 255;
      const std::int32_t value = (510 * b + (255 - s)) / (2 * (255 - s));
      return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    }
    case 14:
      return static_cast<std::uint32_t>(s < 128 ? (4 * s * b + 254) / 510
                                                : (130304 - (510 - 2 * s) * (510 - 2 * b)) / 510);
    case 15: {
      if (s < 128) {
        if (b == 255) return 255;
        if (s == 0) return 0;
        const std::int32_t sum = b + 2 * s - 255;
        const std::int32_t value = (510 * (sum > 0 ? sum : 0) + 2 * s) / (4 * s);
        return static_cast<std::uint32_t>(value > 255 ? 255 : value);
      }
      if (b == 0) return 0;
      if (s == 255) return 255;
      const std::int32_t value = (510 * b + (510 - 2 * s)) / (2 * (510 - 2 * s));
      return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    }
    case 16: return static_cast<std::uint32_t>(clamp_byte(b + 2 * s - 255));
    case 17:
      if (s < 128) return static_cast<std::uint32_t>(b < 2 * s ? b : 2 * s);
      return static_cast<std::uint32_t>(b > 2 * s - 255 ? b : 2 * s - 255);
    case 18: return (s + b >= 255 && b > 0) ? 255u : 0u;
    case 19: {
      const std::int32_t value = (510 * (s + b) - 4 * s * b + 254) / 510;
      return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    }
    case 20: return static_cast<std::uint32_t>(b - s > 0 ? b - s : 0);
    case 21: {
      if (s == 0) return 255;
      const std::int32_t value = (510 * b + s) / (2 * s);
      return static_cast<std::uint32_t>(value > 255 ? 255 : value);
    }
    default: return 0;
  }
}

// Soft light F in 64-bit float, turned into a byte.
std::uint32_t soft_light_value(std::uint32_t s, std::uint32_t b);

// 256 x 256 byte table of F for a separable mode, indexed [s * 256 + b];
// built once on first use (modes 8, 11, 13, 15 and 21).
const std::uint8_t* separable_table(std::uint32_t mode);

// F triple of the non-separable modes 22..25, colours as 0x..RRGGBB.
void non_separable_values(std::uint32_t mode, std::uint32_t source, std::uint32_t backdrop,
                          std::uint32_t values[3]);

}  // namespace tavelu::compositing::detail
