// Scalar pixel operations shared by every kernel: channel access, integer
// rounding helpers, the float-to-byte rule, filters and mix.
#pragma once

#include <cmath>
#include <cstdint>

namespace tavelu::compositing::detail {

inline constexpr std::uint32_t alpha_of(std::uint32_t pixel) { return pixel >> 24; }
inline constexpr std::uint32_t red_of(std::uint32_t pixel) { return (pixel >> 16) & 0xFFu; }
inline constexpr std::uint32_t green_of(std::uint32_t pixel) { return (pixel >> 8) & 0xFFu; }
inline constexpr std::uint32_t blue_of(std::uint32_t pixel) { return pixel & 0xFFu; }
inline constexpr std::uint32_t make_pixel(std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                          std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
inline constexpr std::uint32_t with_alpha(std::uint32_t pixel, std::uint32_t alpha) {
  return (pixel & 0x00FFFFFFu) | (alpha << 24);
}

// floor(x / 255) for 0 <= x < 65535, without a division.
inline constexpr std::uint32_t div255(std::uint32_t x) { return (x + 1u + (x >> 8)) >> 8; }

// floor(n / (255 a)) for the channel sums of the normal blend, n at most
// 65152 a + 32385 and a from 2 to 255, as (n + 1/2) times the f64 reciprocal
// of 255 a, truncated. (n + 1/2) / (255 a) lies at least 1 / (510 a) >= 7.7e-6
// from every integer, and the two roundings move it by less than 258 x 2^-52,
// so the truncation is the quotient. The vector kernels reach the same
// quotients another way (an estimate within one, then an integer step).
inline double normal_reciprocal(std::uint32_t a) { return 1.0 / (255.0 * static_cast<double>(a)); }

inline std::uint32_t divide_normal(std::uint32_t n, double reciprocal) {
  return static_cast<std::uint32_t>((static_cast<double>(n) + 0.5) * reciprocal);
}

// Normal mode: the source, its alpha scaled by scale / 255, over the
// backdrop. A clear source leaves the backdrop; over a clear backdrop, or
// opaque, the scaled source is the result; otherwise each channel is
// (s a 255 + b w + 127 o) / (255 o) with w = b_alpha (255 - a) and the
// result alpha o = a + div255(w + 127), limited to 255.
inline std::uint32_t normal_pixel(std::uint32_t backdrop, std::uint32_t source, std::uint32_t scale) {
  const std::uint32_t as = div255(alpha_of(source) * scale);
  if (as == 0) {
    return backdrop;
  }
  const std::uint32_t ab = alpha_of(backdrop);
  if (ab == 0 || as == 255) {
    return with_alpha(source, as);
  }
  const std::uint32_t w = ab * (255 - as);
  const std::uint32_t ao = as + div255(w + 127);
  const std::uint32_t bias = 127 * ao;
  const double reciprocal = normal_reciprocal(ao);
  const auto channel = [&](std::uint32_t s, std::uint32_t b) {
    const std::uint32_t q = divide_normal(255 * s * as + b * w + bias, reciprocal);
    return q < 255 ? q : 255u;
  };
  return make_pixel(ao, channel(red_of(source), red_of(backdrop)), channel(green_of(source), green_of(backdrop)),
                    channel(blue_of(source), blue_of(backdrop)));
}

// Rounds halves away from zero and clamps into 0..255.
inline std::uint32_t round_to_byte(double value) {
  const double rounded = std::round(value);
  if (!(rounded > 0.0)) {
    return 0;
  }
  return rounded >= 255.0 ? 255u : static_cast<std::uint32_t>(rounded);
}
inline std::uint32_t round_to_byte(float value) {
  const float rounded = std::round(value);
  if (!(rounded > 0.0f)) {
    return 0;
  }
  return rounded >= 255.0f ? 255u : static_cast<std::uint32_t>(rounded);
}

// Soft light and the non-separable modes: values within 255 * 2^-47 of a
// half count as the half, so float noise cannot flip the rounding.
inline std::uint32_t unit_to_byte(double x) {
  double v = std::fmin(std::fmax(x, 0.0), 1.0) * 255.0;
  const double half = std::floor(v) + 0.5;
  if (std::fabs(v - half) <= 1.8118839761882555e-12) {
    v = half;
  }
  return static_cast<std::uint32_t>(std::round(v));
}

inline std::uint32_t filter_pixel(std::uint32_t pixel, std::uint32_t kind, float amount) {
  if (alpha_of(pixel) == 0) {
    return pixel;
  }
  const float channels[3] = {static_cast<float>(red_of(pixel)), static_cast<float>(green_of(pixel)),
                             static_cast<float>(blue_of(pixel))};
  const float luma = (54.0f * channels[0] + 183.0f * channels[1] + 19.0f * channels[2]) * 0.00390625f;
  std::uint32_t out[3];
  for (int index = 0; index < 3; ++index) {
    const float c = channels[index];
    float value = c;
    switch (kind) {
      case 0: value = c + (255.0f - 2.0f * c) * amount; break;
      case 1: value = c + (luma - c) * amount; break;
      case 2: value = c + 255.0f * amount; break;
      case 3: {
        const float gain = (1.0f + amount) * (1.0f + amount);
        value = gain * (c - 127.5f) + 127.5f;
        break;
      }
      default: value = luma + (c - luma) * (1.0f + amount); break;
    }
    out[index] = round_to_byte(value);
  }
  return make_pixel(alpha_of(pixel), out[0], out[1], out[2]);
}

// Weighted mix of p towards q; weight 0..255.
inline constexpr std::uint32_t mix_pixel(std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
  if (weight >= 255) {
    return q;
  }
  if (weight == 0) {
    return p;
  }
  const std::uint32_t wp = (255 - weight) * alpha_of(p);
  const std::uint32_t wq = weight * alpha_of(q);
  const std::uint32_t total = wp + wq;
  if (total + 127 < 255) {
    return 0;
  }
  const std::uint32_t alpha = (total + 127) / 255;
  const std::uint32_t half = total / 2;
  const std::uint32_t r = (red_of(p) * wp + red_of(q) * wq + half) / total;
  const std::uint32_t g = (green_of(p) * wp + green_of(q) * wq + half) / total;
  const std::uint32_t b = (blue_of(p) * wp + blue_of(q) * wq + half) / total;
  return make_pixel(alpha, r, g, b);
}

// Opacity byte of a step value 0..1, rounded in 32-bit float.
inline std::uint32_t opacity_byte(float value) {
  return static_cast<std::uint32_t>(std::round(value * 255.0f));
}

}  // namespace tavelu::compositing::detail
