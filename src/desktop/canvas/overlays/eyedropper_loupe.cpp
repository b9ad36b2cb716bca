#include "desktop/canvas/overlays/eyedropper_loupe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavelu::desktop {

namespace {

bool inside(ViewRect area, ViewRect box) {
  return box.min.x >= area.min.x && box.min.y >= area.min.y && box.max.x <= area.max.x && box.max.y <= area.max.y;
}

ViewRect box_at(float left, float top, float width, float height) { return {{left, top}, {left + width, top + height}}; }

}  // namespace

LoupeSizes loupe_sizes(const LoupeMetrics& m) {
  LoupeSizes s;
  s.margin = std::max(std::round(m.panel_padding * 0.7f), 3.0f);
  s.gap = m.item_spacing * 0.75f;
  s.cell = std::ceil(std::max(3.0f * m.control_height, m.text_width) / static_cast<float>(loupe_cells));
  s.grid = static_cast<float>(loupe_cells) * s.cell;
  s.swatch = std::round(0.68f * m.control_height);
  s.offset = 0.82f * m.control_height;
  s.width = 2.0f * s.margin + s.grid;
  s.short_height = m.text_height + 2.0f * s.margin + s.swatch + s.gap;
  s.full_height = s.short_height + s.gap + s.grid;
  return s;
}

std::optional<ViewRect> place_loupe_box(ViewRect area, ViewPoint pointer, float width, float height, float offset) {
  const float area_width = area.max.x - area.min.x;
  const float area_height = area.max.y - area.min.y;
  if (width > area_width || height > area_height) return std::nullopt;
  const float top = std::clamp(pointer.y - offset - height, area.min.y, area.max.y - height);
  if (const ViewRect right = box_at(pointer.x + offset, top, width, height); inside(area, right)) return right;
  if (const ViewRect left = box_at(pointer.x - offset - width, top, width, height); inside(area, left)) return left;
  const float centred = std::clamp(pointer.x - width / 2.0f, area.min.x, area.max.x - width);
  if (const ViewRect above = box_at(centred, pointer.y - offset - height, width, height); inside(area, above))
    return above;
  if (const ViewRect below = box_at(centred, pointer.y + offset, width, height); inside(area, below)) return below;
  return std::nullopt;
}

std::optional<std::string> loupe_colour_text(std::uint32_t word) {
  if ((word >> 24) == 0) return std::nullopt;
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", word & 0xFFFFFFu);
  return std::string(text);
}

}  // namespace tavelu::desktop
