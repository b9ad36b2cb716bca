/*
 * Maps gesture records from document to screen coordinates and strokes them over the picture.
 * Corners and points go through one conversion that applies the placement's zoom and mirroring, so
 * the overlays follow the picture when the view changes. Line widths and label offsets are added
 * after that step and therefore stay the same size on screen at any zoom. Selection outlines use
 * black under white to stand out on any colour, while the other shapes take the palette's accent.
 */
#include "desktop/canvas/overlays/canvas_overlays.h"

#include <vector>

namespace tavelu::desktop {

namespace {

constexpr ImU32 opaque_black = IM_COL32(0, 0, 0, 255);
constexpr ImU32 opaque_white = IM_COL32(255, 255, 255, 255);

ImVec2 im(ViewPoint p) { return ImVec2(p.x, p.y); }

ViewPoint to_screen(const CanvasPlacement& placement, ViewPoint document) {
  return document_to_screen(document, placement.image, placement.zoom, placement.document, placement.mirror);
}

// Mirroring can swap the corners, so they are sorted again on screen. In a view mirrored in x at
// zoom 1, with a 100 wide document starting at 0, document x 10 and 30 land on 90 and 70, and the
// result runs from 70 to 90.
ViewRect spanned(const CanvasPlacement& placement, ViewPoint a, ViewPoint b) {
  const ViewPoint sa = to_screen(placement, a);
  const ViewPoint sb = to_screen(placement, b);
  return ViewRect{{std::min(sa.x, sb.x), std::min(sa.y, sb.y)}, {std::max(sa.x, sb.x), std::max(sa.y, sb.y)}};
}

// Stroked inside its edge: the stroke's middle runs half its width in, so
// its outer side lies on the edge (AddRect would move it half a pixel
// further in).
void stroke_inside(ImDrawList& painter, ViewRect r, ImU32 colour, float width) {
  // A width of 3 puts the middle 1.5 inside, so the stroke covers 0 to 3 from the edge.
  const float h = width / 2.0f;
  painter.PathRect(ImVec2(r.min.x + h, r.min.y + h), ImVec2(r.max.x - h, r.max.y - h));
  painter.PathStroke(colour, ImDrawFlags_Closed, width);
}

// White centred on black leaves one pixel of black on both sides. A single point has no line to
// draw.
void stroke_path(ImDrawList& painter, const std::vector<ImVec2>& path) {
  if (path.size() < 2) return;
  painter.AddPolyline(path.data(), static_cast<int>(path.size()), opaque_black, ImDrawFlags_Closed, 3.0f);
  painter.AddPolyline(path.data(), static_cast<int>(path.size()), opaque_white, ImDrawFlags_Closed, 1.0f);
}

}  // namespace

void draw_movement_overlay(ImDrawList& painter, const CanvasPlacement& placement, const CanvasMovement& movement,
                           const CanvasPalette& palette, float small_font_size) {
  // The offset is added in document units before the mapping, so zoom and mirroring apply to it
  // too.
  const float x = static_cast<float>(movement.bounds.x) + static_cast<float>(movement.dx);
  const float y = static_cast<float>(movement.bounds.y) + static_cast<float>(movement.dy);
  const ViewRect moved = spanned(placement, {x, y},
                                 {x + static_cast<float>(movement.bounds.width),
                                  y + static_cast<float>(movement.bounds.height)});
  stroke_inside(painter, moved, palette.accent, 1.5f);
  const std::string label = movement_label(movement.dx, movement.dy);
  // moved is already sorted on screen, so the label sits at the visible top left even in a
  // mirrored view.
  painter.AddText(ImGui::GetFont(), small_font_size, ImVec2(moved.min.x + 6.0f, moved.min.y + 6.0f), palette.accent,
                  label.c_str());
}

void draw_trim_preview(ImDrawList& painter, const CanvasPlacement& placement, const TrimRectangle& rectangle,
                       const CanvasPalette& palette) {
  const auto x = static_cast<float>(rectangle.x);
  const auto y = static_cast<float>(rectangle.y);
  const auto w = static_cast<float>(rectangle.width);
  const auto h = static_cast<float>(rectangle.height);
  const ViewRect r = spanned(placement, {x, y}, {x + w, y + h});
  stroke_inside(painter, r, palette.accent, 2.0f);
  // Half the accent in all four channels: a see-through accent.
  const std::uint32_t thirds = painter_colour(scale_colour(palette.accent, 0.5f));
  // Split on screen rather than in the document: a rectangle from 0 to 90 gets lines at 30 and 60.
  for (const float t : {1.0f / 3.0f, 2.0f / 3.0f}) {
    const float across = r.min.x + (r.max.x - r.min.x) * t;
    const float down = r.min.y + (r.max.y - r.min.y) * t;
    painter.AddLine(ImVec2(across, r.min.y), ImVec2(across, r.max.y), thirds, 1.0f);
    painter.AddLine(ImVec2(r.min.x, down), ImVec2(r.max.x, down), thirds, 1.0f);
  }
}

void draw_selection_shape(ImDrawList& painter, const CanvasPlacement& placement, const SelectionGesture& gesture) {
  // The rectangle and ellipse cases read points.front(), which is undefined on an empty list.
  if (gesture.points.empty()) return;
  std::vector<ImVec2> path;
  switch (gesture.kind) {
    case SelectionShapeKind::lasso:
    case SelectionShapeKind::polygon:
      path.reserve(gesture.points.size() + 1);
      for (const ViewPoint& p : gesture.points) path.push_back(im(to_screen(placement, p)));
      // The current position is the last corner, and the closed stroke joins it back to the first
      // point, so one placed point already shows a line.
      path.push_back(im(to_screen(placement, gesture.current)));
      stroke_path(painter, path);
      return;
    case SelectionShapeKind::rectangle: {
      const ViewRect r = spanned(placement, gesture.points.front(), gesture.current);
      // Both strokes start at the same outer edge, so white covers the outermost pixel and black
      // remains as two pixels inside it, unlike the centred pair in stroke_path.
      stroke_inside(painter, r, opaque_black, 3.0f);
      stroke_inside(painter, r, opaque_white, 1.0f);
      return;
    }
    case SelectionShapeKind::ellipse:
      // The ellipse is built from a rectangle already on screen, so its points must not go through
      // to_screen again.
      for (const ViewPoint& p : ellipse_outline(spanned(placement, gesture.points.front(), gesture.current)))
        path.push_back(im(p));
      stroke_path(painter, path);
      return;
  }
}

void draw_selection_overlay(ImDrawList& painter, const CanvasPlacement& placement,
                            const SelectionPreviewCache& cache, const ui::TextureRegistry& textures) {
  if (!cache.texture || placement.image.empty()) return;
  // Mirroring is done in the texture coordinates; the rectangle on screen stays the same.
  const PictureCoordinates uv = picture_coordinates(placement.mirror);
  ui::draw_texture(painter, textures, *cache.texture, im(placement.image.min), im(placement.image.max),
                   im(uv.uv_min), im(uv.uv_max));
}

void draw_gradient_line(ImDrawList& painter, const CanvasPlacement& placement, const GradientDrag& drag,
                        const CanvasPalette& palette) {
  if (!drag.active) return;
  painter.AddLine(im(to_screen(placement, drag.start)), im(to_screen(placement, drag.end)), palette.accent, 2.0f);
}

}  // namespace tavelu::desktop
