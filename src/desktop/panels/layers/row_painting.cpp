/*
 * Draws the small pieces the rows are made of straight into the draw list the caller passes, so
 * they land in whichever channel is current there. The text functions measure with the same font
 * and size they draw with, and a null font means the toolkit's current one. paint_elided_text_line
 * relies on elided_text for the cut and adds the clipping and vertical centring.
 */
#include "desktop/panels/layers/row_painting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "ui/widgets/label_painters.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

ImVec4 paint_icon_glyph(ImDrawList& draw, ImVec2 centre, std::uint32_t code_point, ImFont* font, float size,
                        ImU32 colour) {
  const std::string glyph = ui::code_point_text(code_point);
  ImFont* used = font != nullptr ? font : ImGui::GetFont();
  const ImVec2 extent = used->CalcTextSizeA(size, FLT_MAX, 0.0f, glyph.c_str());
  const ImVec2 at(centre.x - extent.x / 2, centre.y - extent.y / 2);
  // A glyph without width paints nothing, yet the box is still returned, collapsed horizontally
  // onto the centre.
  if (!glyph.empty() && extent.x > 0) draw.AddText(used, size, at, colour, glyph.c_str());
  return ImVec4(at.x, at.y, at.x + extent.x, at.y + extent.y);
}

std::string elided_text(std::string_view text, ImFont* font, float size, float width) {
  ImFont* used = font != nullptr ? font : ImGui::GetFont();
  const auto measure = [&](std::string_view part) {
    // The end pointer is passed because a view need not end in a null byte.
    return used->CalcTextSizeA(size, FLT_MAX, 0.0f, part.data(), part.data() + part.size()).x;
  };
  // A width computed from the text's own (float rounding) still fits it.
  if (measure(text) <= width + 0.01f) return std::string(text);
  const std::string_view ellipsis = "…";
  // The result is used as a byte count: that many leading bytes stay in front of the ellipsis.
  const std::size_t best = ui::fitting_start(text, used, size, width, measure(ellipsis));
  std::string out(text.substr(0, best));
  out += ellipsis;
  return out;
}

void paint_elided_text_line(ImDrawList& draw, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font, float size,
                            ImU32 colour) {
  // Leaves before the clip rectangle is pushed, so push and pop stay paired.
  if (max.x - min.x <= 0 || text.empty()) return;
  ImFont* used = font != nullptr ? font : ImGui::GetFont();
  const std::string line = elided_text(text, used, size, max.x - min.x);
  const float height = used->CalcTextSizeA(size, FLT_MAX, 0.0f, line.c_str()).y;
  draw.PushClipRect(min, max, true);
  draw.AddText(used, size, ImVec2(min.x, min.y + (max.y - min.y - height) / 2), colour, line.c_str());
  draw.PopClipRect();
}

void paint_eye(ImDrawList& draw, ImVec2 centre, bool dot, ImU32 colour) {
  draw.AddCircle(centre, 4.0f, colour, 16, 1.0f);
  if (dot) draw.AddCircleFilled(centre, 2.0f, colour, 12);
}

void paint_link_mark(ImDrawList& draw, ImVec2 centre, float s, ImU32 colour) {
  // Below a size of about 12 the stroke stops shrinking and stays one pixel wide.
  const float stroke = std::max(0.085f * s, 1.0f);
  const float half_w = 0.55f * s / 2;
  const float half_h = 0.38f * s / 2;
  const float radius = std::round(0.18f * s);
  // At s = 20 the link centres lie 3.8 to either side and each half width is 5.5, so the two
  // outlines overlap by 3.4 around the middle.
  for (const float dx : {-0.19f * s, 0.19f * s}) {
    const ImVec2 c(centre.x + dx, centre.y);
    draw.AddRect(ImVec2(c.x - half_w, c.y - half_h), ImVec2(c.x + half_w, c.y + half_h), colour, radius, 0, stroke);
  }
  draw.AddLine(ImVec2(centre.x - 0.16f * s, centre.y), ImVec2(centre.x + 0.16f * s, centre.y), colour, stroke);
}

}  // namespace tavelu::desktop
