#pragma once
// Colours of the dock chrome as four 8-bit channels, and the two pieces of
// arithmetic the chrome does on them. Every channel, alpha included, takes
// part, and each result is rounded to the nearest integer and clamped.

#include <cstdint>

#include <imgui.h>

namespace tavelu::ui::dock {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba transparent{0, 0, 0, 0};

// colour × f.
Rgba scaled(Rgba colour, float factor);

// What the toolkit's painter, which blends straight alpha, must be given
// for a premultiplied colour: each colour channel × 255 / alpha, at most 255.
Rgba straight(Rgba premultiplied);

// a × first + b × second.
Rgba mixed(float a, Rgba first, float b, Rgba second);

inline ImU32 packed(Rgba colour) { return IM_COL32(colour.r, colour.g, colour.b, colour.a); }

}  // namespace tavelu::ui::dock
