/*
 * Packs the theme's colours for the canvas and does the channel arithmetic on them. The scaling
 * functions and painter_colour take a packed colour apart at shifts 0, 8, 16 and 24 (red, green,
 * blue, alpha) and build a new value, so no state is kept here.
 */
#include "desktop/canvas/canvas_palette.h"

#include <algorithm>
#include <cmath>

#include "desktop/frame/look.h"
#include "ui/theme/theme_style.h"

namespace tavelu::desktop {

namespace {

// The result stays at its own shift so callers can join channels with a plain OR. Clamping to 255
// before the cast keeps a bright channel from spilling into its neighbour: 200 at 0.8 gives 160,
// at 1.5 it gives 255.
std::uint32_t scaled_channel(std::uint32_t packed, int shift, float factor) {
  const float c = static_cast<float>((packed >> shift) & 0xFF);
  return static_cast<std::uint32_t>(std::floor(std::min(255.0f, std::max(0.0f, c * factor + 0.5f)))) << shift;
}

}  // namespace

CanvasPalette canvas_palette(const configuration::Appearance& appearance) {
  const ui::ThemePalette theme = theme_palette(appearance);
  CanvasPalette palette;
  palette.backdrop = ui::packed(theme.backdrop);
  palette.panel = ui::packed(theme.panel);
  palette.raised = ui::packed(theme.raised);
  palette.border = ui::packed(theme.border);
  palette.text = ui::packed(theme.text);
  palette.text_weak = ui::packed(theme.text_weak);
  palette.accent = ui::packed(theme.accent);
  palette.accent_text = ui::packed(theme.accent_text);
  palette.highlight = ui::packed(theme.highlight);
  palette.shadow = ui::packed(theme.shadow);
  palette.dark = theme.dark;
  return palette;
}

std::uint32_t scale_colour(std::uint32_t packed, float factor) {
  return scaled_channel(packed, 0, factor) | scaled_channel(packed, 8, factor) | scaled_channel(packed, 16, factor) |
         scaled_channel(packed, 24, factor);
}

std::uint32_t painter_colour(std::uint32_t premultiplied) {
  const auto channel = [premultiplied](int shift) {
    return static_cast<std::uint8_t>((premultiplied >> shift) & 0xFF);
  };
  const ui::Rgba8 colour{channel(0), channel(8), channel(16), channel(24)};
  return ImGui::ColorConvertFloat4ToU32(ui::style_colour(colour));
}

// Alpha is masked through unscaled, so a factor below 1 darkens without fading.
std::uint32_t scale_rgb(std::uint32_t packed, float factor) {
  return scaled_channel(packed, 0, factor) | scaled_channel(packed, 8, factor) | scaled_channel(packed, 16, factor) |
         (packed & 0xFF000000u);
}

}  // namespace tavelu::desktop
