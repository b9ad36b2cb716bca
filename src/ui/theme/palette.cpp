/*
 * Builds a theme's palette from two strings and can derive a see-through variant of it.
 * theme_palette copies one fixed column, parses the accent, and then mixes the accent text,
 * alternate panel and shadow from those, so the base colours must be set first.
 * translucent_palette takes a finished palette and returns a changed copy. The arithmetic rounds
 * by adding 0.5 and cutting off the fraction, so small changes to it can shift colours by one
 * step.
 */
#include "ui/theme/palette.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavelu::ui {

namespace {

struct ThemeColumn {
  // The columns below are initialised by position and share one type, so reordering these names
  // silently swaps colours.
  std::uint32_t background, panel, raised, border, text, text_weak, highlight, backdrop;
};

constexpr ThemeColumn graphite{0x18171D, 0x24222B, 0x2F2C37, 0x3A3644, 0xF1EDF6, 0xA198AE, 0xF2B49C, 0x131217};
constexpr ThemeColumn light{0xE8E4EE, 0xFCFBFE, 0xF1EEF6, 0xE2DCEA, 0x2E2738, 0x7B7088, 0xF0A98F, 0xDEDAE6};
constexpr ThemeColumn warm{0xEBE3DA, 0xFDF9F4, 0xF5EEE6, 0xE8DDD0, 0x43362F, 0x8A776B, 0xE59A7E, 0xE1D7CB};

std::optional<std::uint32_t> read_hex_u32(std::string_view digits) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint64_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint64_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    // Checked after every digit, so value fits 32 bits before the next multiplication and the
    // 64-bit sum cannot overflow. Leading zeros are harmless: "0000000000FF" reads as 255, while
    // "100000000" is refused.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint8_t channel(float value) {
  // The argument order matters for NaN: std::max(0.0f, NaN) returns its first argument, so NaN
  // becomes 0 and never reaches the integer cast.
  return static_cast<std::uint8_t>(std::floor(std::min(255.0f, std::max(0.0f, value + 0.5f))));
}

// Straight alpha made premultiplied: each channel ⌊c·a/255 + 0.5⌋.
Rgba8 premultiplied(std::uint32_t value, std::uint8_t alpha) {
  const auto scale = [alpha](std::uint32_t c) {
    return static_cast<std::uint8_t>(std::floor(static_cast<float>(c) * static_cast<float>(alpha) / 255.0f + 0.5f));
  };
  return Rgba8{scale((value >> 16) & 0xFF), scale((value >> 8) & 0xFF), scale(value & 0xFF), alpha};
}

Rgba8 lightened(Rgba8 colour, float m) {
  const auto lift = [m](std::uint8_t c) {
    // Moves the channel the fraction m of the way to 255; 58 with m = 0.2 gives 46.4 + 51 + 0.5 =
    // 97.9, cut to 97.
    const float value = static_cast<float>(c) * (1.0f - m) + 255.0f * m + 0.5f;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
  };
  return Rgba8{lift(colour.r), lift(colour.g), lift(colour.b), colour.a};
}

}  // namespace

const Rgba8& ThemePalette::colour(std::size_t index) const {
  const std::array<const Rgba8*, colour_count> colours{&background, &panel,     &raised,    &border,
                                                       &text,       &text_weak, &accent,    &accent_text,
                                                       &highlight,  &backdrop,  &shadow,    &panel_alt};
  // An index past the end yields the last colour, panel_alt, instead of reading outside the array.
  return *colours[std::min(index, colour_count - 1)];
}

std::uint32_t parse_accent(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const std::optional<std::uint32_t> value = read_hex_u32(text);
  // The mask drops anything above 24 bits, so "#FFB8A2E4" gives 0xB8A2E4. Short forms are not
  // expanded: "#FFF" gives 0x000FFF.
  return value ? (*value & 0xFFFFFFu) : default_accent_rgb;
}

Rgba8 mix_rgb(Rgba8 a, float wa, Rgba8 b, float wb) {
  const auto one = [&](std::uint8_t x, std::uint8_t y) {
    return channel(static_cast<float>(x) * wa + static_cast<float>(y) * wb);
  };
  return Rgba8{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b), 255};
}

Rgba8 mix_rgb(Rgba8 a, float w, Rgba8 b) { return mix_rgb(a, w, b, 1.0f - w); }

Rgba8 with_opacity(Rgba8 colour, float opacity) {
  const float scaled = std::round(opacity * 255.0f);
  // NaN is turned into 0 before the cast, because std::clamp would pass it through.
  const auto alpha = static_cast<std::uint8_t>(std::isnan(scaled) ? 0.0f : std::clamp(scaled, 0.0f, 255.0f));
  if (alpha == 0) return Rgba8{0, 0, 0, 0};
  if (alpha == 255) return colour;
  // The channels are scaled as stored, without first undoing an earlier alpha, so the input is
  // expected to be opaque.
  return premultiplied(rgb_word(colour), alpha);
}

ThemePalette theme_palette(std::string_view theme, std::string_view accent) {
  const bool is_warm = theme == "warm";
  const bool is_light = theme == "light";
  const ThemeColumn& column = is_warm ? warm : is_light ? light : graphite;
  const bool dark = theme == "graphite";
  ThemePalette palette;
  palette.background = rgb(column.background);
  palette.panel = rgb(column.panel);
  palette.raised = rgb(column.raised);
  palette.border = rgb(column.border);
  palette.text = rgb(column.text);
  palette.text_weak = rgb(column.text_weak);
  palette.accent = rgb(parse_accent(accent));
  palette.highlight = rgb(column.highlight);
  palette.backdrop = rgb(column.backdrop);
  palette.dark = dark;
  if (dark) {
    palette.accent_text = mix_rgb(palette.text, 0.15f, palette.accent, 0.85f);
    palette.panel_alt = mix_rgb(palette.background, 0.45f, palette.panel, 0.55f);
    palette.shadow = Rgba8{0, 0, 0, 110};
  } else {
    palette.accent_text = mix_rgb(palette.text, 0.42f, palette.accent, 0.58000004f);
    palette.panel_alt = mix_rgb(palette.raised, 0.8f, palette.panel, 0.19999999f);
    // Premultiplying at alpha 30 turns the channels 60, 40, 80 into 7, 5, 9. The dark shadow needs
    // no such step, as black stays black at any alpha.
    palette.shadow = premultiplied(0x3C2850, 30);
  }
  return palette;
}

ThemePalette translucent_palette(const ThemePalette& palette, float surface_opacity) {
  ThemePalette seen = palette;
  // Factors differ by surface, so at an opacity of 1 the panel is opaque while the background gets
  // only alpha 31 (0.12 · 255 = 30.6). Each one scales the original palette, not an already faded
  // colour.
  seen.background = with_opacity(palette.background, 0.12f * surface_opacity);
  seen.panel = with_opacity(palette.panel, surface_opacity);
  seen.panel_alt = with_opacity(palette.panel_alt, 0.85f * surface_opacity);
  seen.backdrop = with_opacity(palette.backdrop, 0.65f * surface_opacity);
  seen.border = lightened(palette.border, palette.dark ? 0.2f : 0.1f);
  return seen;
}

}  // namespace tavelu::ui
