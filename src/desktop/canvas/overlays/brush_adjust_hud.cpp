/*
 * Lays out and paints a two-row text panel beside the brush. The four strings are measured first,
 * because the wider row and the tallest string set the panel's size. The placement function turns
 * that size into a rectangle held to the clip, and fill, border and texts are painted from it in
 * that order, so that each lies over the one before. Placement is plain arithmetic, while
 * measuring and drawing take ImGui's current font and so need a live ImGui context.
 */
#include "desktop/canvas/overlays/brush_adjust_hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/tr.h"
#include "ui/widgets/label_painters.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Within lo..hi, lo winning when the room is too small.
float kept_within(float v, float lo, float hi) { return std::max(std::min(v, hi), lo); }

// The FLT_MAX limit and the zero wrap width measure the text as one unbroken line.
ImVec2 text_size(float font_size, const char* text) {
  return ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text);
}

}  // namespace

ViewRect brush_adjust_panel_rect(ViewPoint anchor, float screen_radius, float scale, ViewPoint panel_size,
                                 HudSpacing spacing, ViewRect clip) {
  const float p = spacing.padding;
  const float g = spacing.gap;
  const float w = panel_size.x;
  const float h = panel_size.y;
  // The radius is raised to p when smaller, then capped at 2 * scale, so a huge brush doesn't push
  // the panel far away. With p 3, scale 20 and radius 10, n is 13.
  const float n = p + std::min(2.0f * scale, std::max(screen_radius, p));
  float left = anchor.x + n;
  // With n 13, w 60, g 2 and a clip from 0 to 200, an anchor at 150 gives 163; its right edge 223
  // passes 198, so the panel flips to 150 - 13 - 60 = 77.
  if (left + w > clip.max.x - g) left = anchor.x - n - w;
  left = kept_within(left, clip.min.x + g, clip.max.x - g - w);
  const float top = kept_within(anchor.y + p, clip.min.y + g, clip.max.y - g - h);
  return ViewRect{{left, top}, {left + w, top + h}};
}

void draw_brush_adjust_hud(ImDrawList& painter, const BrushAdjustState& adjust, float zoom, const HudLook& look,
                           ViewRect clip) {
  const std::string size_label = tr("Size").str();
  const std::string hardness_label = tr("Hardness").str();
  const std::string size_value = brush_adjust_size_text(adjust.live.radius);
  const std::string hardness_value = brush_adjust_hardness_text(adjust.live.hardness);
  const ImVec2 a = text_size(look.font_size, size_label.c_str());
  const ImVec2 b = text_size(look.font_size, size_value.c_str());
  const ImVec2 c = text_size(look.font_size, hardness_label.c_str());
  const ImVec2 d = text_size(look.font_size, hardness_value.c_str());
  const float p = look.spacing.padding;
  const float g = look.spacing.gap;
  const float row_height = std::max({a.y, b.y, c.y, d.y});
  // The wider row decides, with at least three gaps between a label and its value.
  const float width = std::max(a.x + 3 * g + b.x, c.x + 3 * g + d.x) + 2 * p;
  const float height = 2 * p + 2 * row_height + g;
  const ViewRect panel = brush_adjust_panel_rect(adjust.anchor, adjust.live.radius * zoom, adjust.scale,
                                                 ViewPoint{width, height}, look.spacing, clip);
  const float rounding = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  // Setting the top byte makes the fill opaque whatever alpha the palette colour has.
  painter.AddRectFilled(ImVec2(panel.min.x, panel.min.y), ImVec2(panel.max.x, panel.max.y),
                        look.palette.raised | 0xFF000000u, rounding);
  painter.AddRect(ImVec2(panel.min.x + 0.5f, panel.min.y + 0.5f), ImVec2(panel.max.x - 0.5f, panel.max.y - 0.5f),
                  look.palette.border, rounding, 0, 1.0f);
  ImFont* font = ImGui::GetFont();
  const float row1 = panel.min.y + p;
  const float row2 = row1 + g + row_height;
  // Labels from the left edge, values to the right edge, both from the row's top.
  constexpr ui::LabelAnchor from_left{0, 0};
  constexpr ui::LabelAnchor to_right{2, 0};
  ui::paint_aligned_label_text(painter, panel.min.x + p, row1, from_left, size_label, font, look.font_size,
                               look.palette.text_weak);
  ui::paint_aligned_label_text(painter, panel.max.x - p, row1, to_right, size_value, font, look.font_size,
                               look.palette.accent_text);
  ui::paint_aligned_label_text(painter, panel.min.x + p, row2, from_left, hardness_label, font, look.font_size,
                               look.palette.text_weak);
  ui::paint_aligned_label_text(painter, panel.max.x - p, row2, to_right, hardness_value, font, look.font_size,
                               look.palette.accent_text);
}

}  // namespace tavelu::desktop
