#pragma once
// The colours the canvas draws with, as the theme's palette names them
// (premultiplied RGBA, 0xAABBGGRR as the toolkit packs them), from the
// theme's palette.

#include <cstdint>

#include "configuration/appearance.h"

namespace tavelu::desktop {

struct CanvasPalette {
  std::uint32_t backdrop = 0;
  std::uint32_t panel = 0;
  std::uint32_t raised = 0;
  std::uint32_t border = 0;
  std::uint32_t text = 0;
  std::uint32_t text_weak = 0;
  std::uint32_t accent = 0;
  std::uint32_t accent_text = 0;
  std::uint32_t highlight = 0;
  std::uint32_t shadow = 0;
  bool dark = true;
};

CanvasPalette canvas_palette(const configuration::Appearance& appearance);

// Each channel, alpha included, scaled and rounded: floor(min(255, max(0, c * f + 0.5))).
std::uint32_t scale_colour(std::uint32_t packed, float factor);
// The red, green and blue channels scaled, alpha kept.
std::uint32_t scale_rgb(std::uint32_t packed, float factor);

// What the toolkit's painter, which blends straight alpha, must be given to
// show a premultiplied colour: each colour channel × 255 / alpha, rounded
// and at most 255; transparent stays transparent.
std::uint32_t painter_colour(std::uint32_t premultiplied);

}  // namespace tavelu::desktop
