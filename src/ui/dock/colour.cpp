/*
 * Computes in float and brings the results back to 8 bits through channel, which rounds halves
 * away from zero.
 */
#include "ui/dock/colour.h"

#include <cmath>

namespace tavelu::ui::dock {

namespace {

std::uint8_t channel(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 255.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

Rgba scaled(Rgba colour, float factor) {
  return Rgba{channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor),
              channel(colour.a * factor)};
}

Rgba straight(Rgba premultiplied) {
  // Zero alpha would divide by zero below.
  if (premultiplied.a == 0) return transparent;
  // Red 64 at alpha 128 gives 64 × 1.992 = 127.5, stored as 128.
  const float k = 255.0f / static_cast<float>(premultiplied.a);
  return Rgba{channel(premultiplied.r * k), channel(premultiplied.g * k), channel(premultiplied.b * k),
              premultiplied.a};
}

Rgba mixed(float a, Rgba first, float b, Rgba second) {
  return Rgba{channel(a * first.r + b * second.r), channel(a * first.g + b * second.g),
              channel(a * first.b + b * second.b), channel(a * first.a + b * second.a)};
}

}  // namespace tavelu::ui::dock
