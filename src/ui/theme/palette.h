#pragma once
// The three colour themes as pure values: the twelve colours and the dark
// flag of a theme name and an accent text, the mixing rule the theme and
// the style share, and the see-through form of a palette for a translucent
// window. Colours are 8-bit premultiplied RGBA, as the toolkit draws them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavelu::ui {

struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  bool operator==(const Rgba8&) const = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Rgba8 rgb(std::uint32_t value) {
  return Rgba8{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value), 255};
}

struct ThemePalette {
  Rgba8 background;   // 0: deepest surface
  Rgba8 panel;        // 1: window and panel fill
  Rgba8 raised;       // 2: faint fills
  Rgba8 border;       // 3: borders, inactive widget fill, the native border
  Rgba8 text;         // 4
  Rgba8 text_weak;    // 5
  Rgba8 accent;       // 6
  Rgba8 accent_text;  // 7: the accent pulled towards the text
  Rgba8 highlight;    // 8: the second, warm tone
  Rgba8 backdrop;     // 9: behind the panels
  Rgba8 shadow;       // 10
  Rgba8 panel_alt;    // 11: the alternate panel surface
  bool dark = true;

  static constexpr std::size_t colour_count = 12;
  // The colours by position, in the order above.
  const Rgba8& colour(std::size_t index) const;

  bool operator==(const ThemePalette&) const = default;
};

inline constexpr std::uint32_t default_accent_rgb = 0xB8A2E4;

// Every leading "#" removed, the rest read as a hexadecimal 32-bit number
// (one optional leading "+"); its low 24 bits. The default accent when the
// text does not read.
std::uint32_t parse_accent(std::string_view text);

// "graphite", "light" or "warm" (exact); any other name takes the graphite
// colours with the light rules for the derived ones.
ThemePalette theme_palette(std::string_view theme, std::string_view accent);

// Per channel floor(clamp(a·wa + b·wb + 0.5, 0, 255)) in single precision;
// alpha 255.
Rgba8 mix_rgb(Rgba8 a, float wa, Rgba8 b, float wb);
// mix_rgb(a, w, b, 1 − w).
Rgba8 mix_rgb(Rgba8 a, float w, Rgba8 b);

// The colour at opacity x: alpha round(x·255) clamped to 0..255, channels
// scaled to it (transparent black at 0, the colour itself at 255).
Rgba8 with_opacity(Rgba8 colour, float opacity);

// The palette a translucent window shows: the surfaces see-through by
// `surface_opacity`, the border lightened.
ThemePalette translucent_palette(const ThemePalette& palette, float surface_opacity);

// 0xRRGGBB of a colour's channels.
constexpr std::uint32_t rgb_word(Rgba8 colour) {
  return (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | std::uint32_t{colour.b};
}

}  // namespace tavelu::ui
