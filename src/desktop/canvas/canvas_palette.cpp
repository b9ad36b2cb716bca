#include "desktop/canvas/canvas_palette.h"

#include <algorithm>
#include <cmath>

#include "desktop/app/desktop_look.h"

namespace tavelu::desktop {

namespace {

std::uint32_t opaque(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 16) & 0xFF;
  const std::uint32_t g = (rgb >> 8) & 0xFF;
  const std::uint32_t b = rgb & 0xFF;
  return 0xFF000000u | b << 16 | g << 8 | r;
}

std::uint32_t scaled_channel(std::uint32_t packed, int shift, float factor) {
  const float c = static_cast<float>((packed >> shift) & 0xFF);
  return static_cast<std::uint32_t>(std::floor(std::min(255.0f, std::max(0.0f, c * factor + 0.5f)))) << shift;
}

}  // namespace

CanvasPalette canvas_palette(const configuration::Appearance& appearance) {
  const ShellColours shell = shell_colours(appearance);
  CanvasPalette palette;
  palette.backdrop = opaque(shell.window);
  palette.panel = opaque(shell.panel);
  palette.border = opaque(shell.line);
  palette.text = opaque(shell.text);
  palette.text_weak = opaque(shell.muted_text);
  palette.accent = opaque(shell.accent);
  palette.highlight = opaque(0xE8A849);
  palette.shadow = 0x50000000u;
  palette.dark = appearance.theme != "light";
  return palette;
}

std::uint32_t scale_colour(std::uint32_t packed, float factor) {
  return scaled_channel(packed, 0, factor) | scaled_channel(packed, 8, factor) | scaled_channel(packed, 16, factor) |
         scaled_channel(packed, 24, factor);
}

std::uint32_t scale_rgb(std::uint32_t packed, float factor) {
  return scaled_channel(packed, 0, factor) | scaled_channel(packed, 8, factor) | scaled_channel(packed, 16, factor) |
         (packed & 0xFF000000u);
}

}  // namespace tavelu::desktop
