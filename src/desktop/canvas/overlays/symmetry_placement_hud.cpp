/*
 * Draws the symmetry axes over the image and, during a placement, a text panel over the canvas.
 * Axis positions are fractions of the document size, turned into document points and then mapped
 * to the screen, so zoom and mirroring apply to them. The panel is measured before it is drawn:
 * its text decides its size, its size decides its place, and a canvas that is too small loses
 * first the hint and then the whole panel.
 */
#include "desktop/canvas/overlays/symmetry_placement_hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/canvas/gestures/symmetry_placement_gesture.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

ViewPoint to_screen(const CanvasPlacement& placement, ViewPoint document) {
  return document_to_screen(document, placement.image, placement.zoom, placement.document, placement.mirror);
}

// Returns an untranslated key, which the caller passes through tr. Every value other than 1 and 2
// gets the last heading.
const char* heading_of(std::uint8_t symmetry) {
  if (symmetry == 1) return tr_key("Vertical Symmetry");
  if (symmetry == 2) return tr_key("Horizontal Symmetry");
  return tr_key("Both Axes");
}

}  // namespace

void draw_symmetry_axes(ImDrawList& painter, const CanvasPlacement& placement, std::uint8_t symmetry, float axis_x,
                        float axis_y, ImU32 colour, bool highlighted) {
  // Returns before the clip is pushed, so each push keeps its pop.
  if (placement.image.empty()) return;
  painter.PushClipRect(ImVec2(placement.image.min.x, placement.image.min.y),
                       ImVec2(placement.image.max.x, placement.image.max.y), true);
  const float w = placement.document.width;
  const float h = placement.document.height;
  const float x = axis_x * w;
  const float y = axis_y * h;
  const ImU32 plain = painter_colour(scale_colour(colour, 0.55f));
  const ImU32 shade = painter_colour(IM_COL32(0, 0, 0, 155));
  const ImU32 bright = painter_colour(colour);
  const auto line = [&](ViewPoint from, ViewPoint to) {
    const ViewPoint a = to_screen(placement, from);
    const ViewPoint b = to_screen(placement, to);
    if (highlighted) {
      // The wide shade goes first; the bright line over it leaves 0.75 of shade on either side.
      painter.AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), shade, 3.0f);
      painter.AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), bright, 1.5f);
    } else {
      painter.AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), plain, 1.0f);
    }
  };
  // The value is a set of bits: 1 draws the line at x, 2 the line at y, and 3 both.
  if ((symmetry & 1) != 0) line({x, 0}, {x, h});
  if ((symmetry & 2) != 0) line({0, y}, {w, y});
  painter.PopClipRect();
}

// With a clip from 0 to 400 high, a panel of 40 and a gap of 2, the top is 2. A reference height
// below 44 moves it to 400 − 2 − 40 = 358, while 44 leaves it there. A reference above the clip
// moves it too.
ViewRect placement_panel_rect(ViewRect clip, ViewPoint size, float gap, float reference_y) {
  const float left = (clip.min.x + clip.max.x - size.x) / 2.0f;
  float top = clip.min.y + gap;
  if (reference_y < top + size.y + gap) top = clip.max.y - gap - size.y;
  return ViewRect{{left, top}, {left + size.x, top + size.y}};
}

void draw_symmetry_placement_hud(ImDrawList& painter, const CanvasPlacement& placement,
                                 const SymmetryPlacementStart& state, const PlacementHudLook& look,
                                 std::optional<float> pointer_y) {
  draw_symmetry_axes(painter, placement, state.symmetry, state.axis_x, state.axis_y, look.palette.accent, true);
  const ViewRect clip = placement.canvas;
  const float p = look.padding;
  const float g = look.gap;
  const float clip_width = clip.max.x - clip.min.x;
  const float clip_height = clip.max.y - clip.min.y;
  // With font size 13, padding 3 and gap 2, text wraps at the clip width less 10, at most 455.
  // Below 65, so for a clip narrower than 75, only the axes are drawn.
  const float wrap = std::min(clip_width - 2 * g - 2 * p, 35.0f * look.font_size);
  if (wrap < 5.0f * look.font_size) return;
  const std::string line1 = tr(heading_of(state.symmetry)).str() + "   \u00B7   " +
                            placement_value_text(state.symmetry, state.axis_x, state.axis_y, placement.document);
  const std::string line2 = tr("Tap or drag to place. Right-click to cancel.").str();
  ImFont* font = ImGui::GetFont();
  const ImVec2 size1 = font->CalcTextSizeA(look.font_size, FLT_MAX, wrap, line1.c_str());
  const ImVec2 size2 = font->CalcTextSizeA(look.small_font_size, FLT_MAX, wrap, line2.c_str());
  bool hint = !state.dragging_button;
  float height = 2 * p + size1.y + (hint ? g + size2.y : 0.0f);
  // With a clip 104 high and a gap of 2, a panel above 40 gives up its hint; the heading alone may
  // still take up to 100.
  if (hint && height > 0.4f * (clip_height - 2 * g)) {
    hint = false;
    height = 2 * p + size1.y;
  }
  if (height > clip_height - 2 * g) return;
  const float width = 2 * p + std::max(size1.x, hint ? size2.x : 0.0f);
  const float axis_y = to_screen(placement, {0, state.axis_y * placement.document.height}).y;
  const ViewRect panel = placement_panel_rect(clip, {width, height}, g, pointer_y.value_or(axis_y));
  const float rounding = std::clamp(std::round(look.corner_radius), 0.0f, 255.0f);
  // The OR sets the alpha byte to 255, so the axes do not show through the panel.
  painter.AddRectFilled(ImVec2(panel.min.x, panel.min.y), ImVec2(panel.max.x, panel.max.y),
                        look.palette.raised | 0xFF000000u, rounding);
  painter.AddRect(ImVec2(panel.min.x + 0.5f, panel.min.y + 0.5f), ImVec2(panel.max.x - 0.5f, panel.max.y - 0.5f),
                  look.palette.border, rounding, 0, 1.0f);
  // Wrapped at the width used for measuring, so the lines break as the panel's height assumes.
  painter.AddText(font, look.font_size, ImVec2(panel.min.x + p, panel.min.y + p), look.palette.accent_text,
                  line1.c_str(), nullptr, wrap);
  if (hint)
    painter.AddText(font, look.small_font_size, ImVec2(panel.min.x + p, panel.min.y + p + size1.y + g),
                    look.palette.text_weak, line2.c_str(), nullptr, wrap);
}

}  // namespace tavelu::desktop
