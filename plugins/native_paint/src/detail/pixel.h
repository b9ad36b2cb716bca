// The pixel rules every fill of the library shares: channels of a word,
// rounding, when a pixel matches a seed colour, and the three ways of laying
// a colour onto a pixel. Words are A<<24 | R<<16 | G<<8 | B, straight alpha;
// all arithmetic is integer and exact.
#pragma once

#include <cmath>
#include <cstdint>

namespace tavelu::native_paint::detail {

constexpr std::uint32_t alpha_of(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t red_of(std::uint32_t p) { return (p >> 16) & 0xFF; }
constexpr std::uint32_t green_of(std::uint32_t p) { return (p >> 8) & 0xFF; }
constexpr std::uint32_t blue_of(std::uint32_t p) { return p & 0xFF; }
constexpr std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t at_most_255(std::uint32_t v) { return v < 255 ? v : 255u; }

// Halves away from zero; the difference to the truncated value is exact, so
// no addition can round the wrong way.
inline float round_half_away(float x) {
  const float truncated = std::trunc(x);
  const float rest = x - truncated;
  return rest >= 0.5f ? truncated + 1.0f : (rest <= -0.5f ? truncated - 1.0f : truncated);
}

// A seed colour with its channels premultiplied (floor(c x A / 255)), so
// fully transparent pixels of any colour match each other.
struct MatchColor {
  std::uint32_t a, r, g, b;
};
constexpr MatchColor match_color(std::uint32_t p) {
  const std::uint32_t a = alpha_of(p);
  return {a, red_of(p) * a / 255, green_of(p) * a / 255, blue_of(p) * a / 255};
}
constexpr std::uint32_t distance(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }
constexpr bool matches(std::uint32_t p, const MatchColor& seed, std::uint32_t tolerance) {
  const MatchColor c = match_color(p);
  return distance(c.a, seed.a) <= tolerance && distance(c.b, seed.b) <= tolerance &&
         distance(c.g, seed.g) <= tolerance && distance(c.r, seed.r) <= tolerance;
}

// Source over: the colour's channels with alpha k over the pixel.
constexpr std::uint32_t lay_normal(std::uint32_t p, std::uint32_t color, std::uint32_t k) {
  const std::uint32_t ap = alpha_of(p);
  const std::uint32_t j = (255 - k) * ap;
  const std::uint32_t out_alpha = k + (j + 127) / 255;
  if (out_alpha == 0) return p;
  const std::uint32_t denominator = out_alpha * 255;
  const std::uint32_t bias = out_alpha * 127;
  const auto channel = [&](std::uint32_t cc, std::uint32_t cp) {
    return at_most_255((k * 255 * cc + j * cp + bias) / denominator);
  };
  return pack(out_alpha, channel(red_of(color), red_of(p)), channel(green_of(color), green_of(p)),
              channel(blue_of(color), blue_of(p)));
}

// Recolours visible pixels and keeps every alpha.
constexpr std::uint32_t lay_alpha_locked(std::uint32_t p, std::uint32_t color, std::uint32_t k) {
  const std::uint32_t ap = alpha_of(p);
  if (ap == 0) return p;
  const auto channel = [&](std::uint32_t cc, std::uint32_t cp) {
    return at_most_255((k * cc + (255 - k) * cp + 127) / 255);
  };
  return pack(ap, channel(red_of(color), red_of(p)), channel(green_of(color), green_of(p)),
              channel(blue_of(color), blue_of(p)));
}

// Destination over: the colour goes under the pixel.
constexpr std::uint32_t lay_behind(std::uint32_t p, std::uint32_t color, std::uint32_t k) {
  const std::uint32_t ap = alpha_of(p);
  if (ap == 255) return p;
  if (ap == 0) return (color & 0x00FFFFFFu) | (k << 24);
  const std::uint32_t j = (255 - ap) * k;
  const std::uint32_t out_alpha = ap + (j + 127) / 255;
  const std::uint32_t denominator = out_alpha * 255;
  const std::uint32_t bias = out_alpha * 127;
  const auto channel = [&](std::uint32_t cc, std::uint32_t cp) {
    return at_most_255((ap * 255 * cp + j * cc + bias) / denominator);
  };
  return pack(out_alpha, channel(red_of(color), red_of(p)), channel(green_of(color), green_of(p)),
              channel(blue_of(color), blue_of(p)));
}

enum class LayRule : std::uint8_t { normal, alpha_locked, behind };

constexpr std::uint32_t lay(LayRule rule, std::uint32_t p, std::uint32_t color, std::uint32_t k) {
  switch (rule) {
    case LayRule::normal: return lay_normal(p, color, k);
    case LayRule::alpha_locked: return lay_alpha_locked(p, color, k);
    case LayRule::behind: return lay_behind(p, color, k);
  }
  return p;
}

}  // namespace tavelu::native_paint::detail
