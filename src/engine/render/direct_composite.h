#pragma once
// The display composite of a plain stack of normal layers, computed on the
// processor with exact integer rounding: each visible layer goes over the
// running result, bottom first, from transparent black.

#include <cstdint>
#include <span>

#include "engine/damage/damage_rect.h"

namespace tavelu::engine {

// One visible layer as the direct composite reads it: its plane (stride =
// canvas width) and its opacity. Hidden layers are left out.
struct DirectLayer {
  const uint32_t* pixels = nullptr;
  uint32_t opacity = 255;  // 0..255
};

// One layer's pixel over the running result m, both straight 0xAARRGGBB:
// t = floor(opacity * alpha / 255); nothing when t is 0; the source colour
// with alpha t when t is 255 or m is clear; otherwise the alpha
// a = t + floor((u + 127) / 255) with u = alpha(m) (255 - t) and each colour
// floor((c_s t 255 + c_m u + 127 a) / (255 a)), at most 255.
constexpr uint32_t direct_over(uint32_t m, uint32_t source, uint32_t opacity) {
  const uint32_t t = opacity * (source >> 24) / 255;
  if (t == 0) return m;
  const uint32_t below = m >> 24;
  if (t == 255 || below == 0) return (t << 24) | (source & 0x00FFFFFFu);
  const uint32_t u = below * (255 - t);
  const uint32_t a = t + (u + 127) / 255;
  const auto channel = [&](uint32_t shift) {
    const uint32_t c = ((source >> shift & 0xFFu) * t * 255 + (m >> shift & 0xFFu) * u + a * 127) / (a * 255);
    return (c < 255 ? c : 255u) << shift;
  };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

// Composites the non-empty rectangle `rect` of a canvas `canvas_width`
// pixels wide from `layers` into `composite` (the whole canvas plane, same
// stride). A single layer at full opacity is a copy in which every pixel of
// alpha 0 becomes 0, which is what the rule gives.
void composite_direct(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                      uint32_t* composite);
// The same into `out`, the rectangle's first pixel, rows `out_stride` apart.
void composite_direct_into(std::span<const DirectLayer> layers, uint64_t canvas_width, const DamageRect& rect,
                           uint32_t* out, uint64_t out_stride);

}  // namespace tavelu::engine
