// Pixel maths of the dab kernels: integer rounding, channel mixing and the
// straight-alpha over. Every rule is exact integer arithmetic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavelu::painting::detail {

// Scaled coverage saturates here, well inside int32; the kernels clamp it to
// 255 or 65535 in any case.
inline constexpr float kMaxScaledCoverage = 1.0e9f;

// Halves away from zero for a non-negative f32: exact in f64. NaN and
// negatives give 0 and huge values saturate, so host settings out of range
// (a NaN hardness, say) never reach an undefined conversion.
inline int32_t round_nonnegative(float value) {
  const float bounded = value > 0.0f ? std::min(value, kMaxScaledCoverage) : 0.0f;
  return static_cast<int32_t>(static_cast<double>(bounded) + 0.5);
}

// NaN gives 0.
inline float clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

inline float length2(float a, float b) { return std::sqrt(a * a + b * b); }

// The largest reach in pixels of a dab the kernels render: every row and
// column bound of such a dab is an integer exact in f64.
inline constexpr double kMaxDabReach = 0x1p52;

// The integer part of a finite value within +-2^62; false for anything else
// (NaN, infinities), so no conversion leaves the range of int64.
inline bool truncate_to_int64(double value, int64_t& out) {
  if (!(value >= -0x1p62 && value <= 0x1p62)) return false;
  out = static_cast<int64_t>(value);
  return true;
}

inline uint32_t div255(uint32_t value) { return (value + 127) / 255; }

inline uint32_t alpha_of(uint32_t pixel) { return pixel >> 24; }

// n / (255 a) for every n below 2^26 as (n * m) >> 42 with m = ceil(2^42 / (255 a)):
// the rounding error n (m 255 a - 2^42) stays below 2^42, so the quotient is exact.
struct OverDivisors {
  uint64_t magic[256]{};
  constexpr OverDivisors() {
    for (uint64_t a = 1; a < 256; ++a) {
      const uint64_t d = 255 * a;
      magic[a] = ((uint64_t{1} << 42) + d - 1) / d;
    }
  }
};
inline constexpr OverDivisors kOverDivisors;

// Straight-alpha over of `color` with alpha `alpha` onto a pixel. Opaque and
// empty destinations take the short forms the general formula reduces to
// exactly.
inline uint32_t over(uint32_t color, uint32_t alpha, uint32_t destination) {
  if (alpha == 0) return destination;
  if (alpha >= 255) return (color & 0xFFFFFFu) | 0xFF000000u;
  const uint32_t b = destination >> 24;
  if (b == 0) return (color & 0xFFFFFFu) | (alpha << 24);
  if (b == 255) {
    // d = (255 - a) 255 and A = 255, so 255 cancels out of every channel.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t s = (color >> shift) & 0xFF;
      const uint32_t t = (destination >> shift) & 0xFF;
      out |= div255(alpha * s + (255 - alpha) * t) << shift;
    }
    return out;
  }
  const uint32_t d = (255 - alpha) * b;
  const uint32_t out_alpha = alpha + (d + 127) / 255;
  const uint64_t magic = kOverDivisors.magic[out_alpha];
  const uint32_t bias = out_alpha * 127;
  uint32_t out = out_alpha << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t s = (color >> shift) & 0xFF;
    const uint32_t t = (destination >> shift) & 0xFF;
    const uint64_t numerator = alpha * s * 255 + d * t + bias;  // below 2^26
    const auto channel = static_cast<uint32_t>((numerator * magic) >> 42);
    out |= std::min<uint32_t>(channel, 255) << shift;
  }
  return out;
}

// R, G and B moved towards the colour by amount / 255; alpha stays.
inline uint32_t mix_channels(uint32_t color, uint32_t pixel, uint32_t amount) {
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (color >> shift) & 0xFF;
    const uint32_t p = (pixel >> shift) & 0xFF;
    out |= div255(amount * c + (255 - amount) * p) << shift;
  }
  return out;
}

}  // namespace tavelu::painting::detail
