/*
 * Imitates a blurred rounded rectangle with a solid core and concentric outlines of falling alpha,
 * all added to the caller's draw list.
 */
#include "ui/dock/soft_shadow.h"

#include <algorithm>
#include <cmath>

namespace tavelu::ui::dock {

void draw_soft_shadow(ImDrawList& painter, const Rect& rect, float rounding, Rgba colour, float blur) {
  if (colour.a == 0 || !(rect.width() > 0.0f) || !(rect.height() > 0.0f)) return;
  const float half = std::max(0.0f, blur) * 0.5f;
  // The core, inside the fade.
  const ImVec2 core_min(rect.min.x + half, rect.min.y + half);
  const ImVec2 core_max(rect.max.x - half, rect.max.y - half);
  if (core_max.x > core_min.x && core_max.y > core_min.y)
    painter.AddRectFilled(core_min, core_max, packed(colour), std::max(0.0f, rounding - half));
  // Rings one point wide, fading with a smooth step from the core outwards.
  const int rings = static_cast<int>(std::ceil(2.0f * half));
  // A blur of 8 gives 8 rings at offsets -3.5 to 3.5, negative ones inside the edge. A blur of 0
  // gives no rings and leaves the core alone.
  for (int i = 0; i < rings; ++i) {
    const float offset = -half + static_cast<float>(i) + 0.5f;
    const float s = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(rings);
    // With 8 rings the weight falls from about 0.989 at the core to about 0.011 outside; faint
    // rings that round to alpha 0 are skipped.
    const float weight = s * s * (3.0f - 2.0f * s);
    const Rgba ring{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * weight))};
    if (ring.a == 0) continue;
    painter.AddRect(ImVec2(rect.min.x - offset, rect.min.y - offset), ImVec2(rect.max.x + offset, rect.max.y + offset),
                    packed(ring), std::max(0.0f, rounding + offset), ImDrawFlags_None, 1.0f);
  }
}

}  // namespace tavelu::ui::dock
