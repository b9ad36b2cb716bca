/*
 * Turns a tool id into a drawing kind, a kind into strokes in screen points, and the strokes into
 * draw list calls. The strokes hold only geometry and line width; the colour is applied while
 * painting. Lasso and polygon outlines are kept in unit coordinates and scaled to the rectangle,
 * while the other shapes are worked out from its edges.
 */
#include "desktop/panels/tools/tool_glyphs.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tavelu::desktop {

namespace {

constexpr float stroke_width = 1.5f;

// A position as a fraction of the rectangle: 0 is its left or top edge, 1 its right or bottom
// edge.
struct UnitPoint {
  float u;
  float v;
};

constexpr std::array<UnitPoint, 9> lasso_points{
    {{0, 0.5f}, {0.15f, 0.1f}, {0.7f, 0}, {1, 0.4f}, {0.7f, 0.8f}, {0.2f, 0.85f}, {0.15f, 0.6f}, {0.5f, 0.55f}, {0.4f, 1}}};
// The fifth point returns to the first corner, so the last one hangs off it as a tail that the
// closing edge retraces.
constexpr std::array<UnitPoint, 6> polygon_points{
    {{0, 0}, {1, 0.2f}, {0.8f, 0.85f}, {0.15f, 0.7f}, {0, 0}, {0.4f, 1}}};

GlyphStroke segment(GlyphPoint from, GlyphPoint to) {
  return GlyphStroke{GlyphStroke::Shape::segment, {from, to}, 0, stroke_width};
}

// Scales each unit point into the rectangle: in one from (10, 10) to (30, 30), the unit point
// (0.7, 0) lands on (24, 10).
template <std::size_t N>
GlyphStroke path(GlyphRect rect, const std::array<UnitPoint, N>& units, std::uint32_t colour) {
  const float w = rect.max.x - rect.min.x;
  const float h = rect.max.y - rect.min.y;
  // Colour 0 is fully transparent, so its path gets width 0.
  GlyphStroke stroke{GlyphStroke::Shape::closed_path, {}, 0, colour == 0 ? 0.0f : stroke_width};
  for (const UnitPoint& unit : units) stroke.points.push_back({rect.min.x + unit.u * w, rect.min.y + unit.v * h});
  return stroke;
}

}  // namespace

// Ids without a drawing, such as "fill", give none, and the panel header then falls back to the
// icon font.
std::optional<ToolboxMode> tool_glyph_kind(std::string_view tool_id) {
  static constexpr std::pair<std::string_view, ToolboxMode> kinds[] = {
      {"selection_rectangle", ToolboxMode::rectangle_marquee}, {"selection_ellipse", ToolboxMode::ellipse_marquee},
      {"selection_lasso", ToolboxMode::lasso},                 {"selection_polygon", ToolboxMode::polygon_lasso},
      {"selection_wand", ToolboxMode::magic_wand},             {"move", ToolboxMode::move}};
  for (const auto& [id, kind] : kinds)
    if (id == tool_id) return kind;
  return std::nullopt;
}

std::vector<GlyphStroke> tool_glyph_strokes(GlyphRect rect, ToolboxMode kind, std::uint32_t colour) {
  const float x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;
  const float w = x1 - x0, h = y1 - y0;
  switch (kind) {
    case ToolboxMode::rectangle_marquee:
      return {GlyphStroke{GlyphStroke::Shape::rectangle, {rect.min, rect.max}, 0, stroke_width}};
    case ToolboxMode::ellipse_marquee:
      // The shorter side sets the radius, so a 20 by 12 rectangle gets a centred circle of radius
      // 6, not an ellipse.
      return {GlyphStroke{GlyphStroke::Shape::circle, {{(x0 + x1) / 2, (y0 + y1) / 2}}, 0.5f * std::min(w, h),
                          stroke_width}};
    case ToolboxMode::lasso:
      return {path(rect, lasso_points, colour)};
    case ToolboxMode::magic_wand: {
      // The wand's tip, where the handle ends and a small cross is centred; the cross reaches 3
      // points each way whatever the rectangle's size.
      const GlyphPoint p{x0 + 0.75f * w, y0 + 0.25f * h};
      return {segment({x0, y1}, p), segment({p.x, p.y - 3}, {p.x, p.y + 3}), segment({p.x - 3, p.y}, {p.x + 3, p.y})};
    }
    case ToolboxMode::move: {
      const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
      // Each arrowhead line starts 3 points in from the tip and 2.1 points to one side. These
      // lengths do not scale, only the two crossing shafts do.
      constexpr float along = 3, side = 2.1f;
      return {segment({mx, y0}, {mx, y1}),
              segment({x0, my}, {x1, my}),
              segment({x0 + along, my - side}, {x0, my}),
              segment({x0 + along, my + side}, {x0, my}),
              segment({x1 - along, my - side}, {x1, my}),
              segment({x1 - along, my + side}, {x1, my}),
              segment({mx - side, y0 + along}, {mx, y0}),
              segment({mx + side, y0 + along}, {mx, y0}),
              segment({mx - side, y1 - along}, {mx, y1}),
              segment({mx + side, y1 - along}, {mx, y1})};
    }
    default:
      return {path(rect, polygon_points, colour)};
  }
}

void paint_tool_glyph(ImDrawList& painter, GlyphRect rect, ToolboxMode kind, std::uint32_t colour) {
  for (const GlyphStroke& stroke : tool_glyph_strokes(rect, kind, colour)) {
    const auto at = [&stroke](std::size_t i) { return ImVec2(stroke.points[i].x, stroke.points[i].y); };
    switch (stroke.shape) {
      case GlyphStroke::Shape::rectangle:
        painter.AddRect(at(0), at(1), colour, 0.0f, 0, stroke.width);
        break;
      case GlyphStroke::Shape::circle:
        painter.AddCircle(at(0), stroke.radius, colour, 0, stroke.width);
        break;
      case GlyphStroke::Shape::segment:
        painter.AddLine(at(0), at(1), colour, stroke.width);
        break;
      case GlyphStroke::Shape::closed_path:
        // Edge by edge: a joined polyline mitres its sharp turns into
        // spikes and draws nothing where the path runs back on itself
        // (the polygon's tail).
        for (std::size_t i = 0; i < stroke.points.size(); ++i)
          painter.AddLine(at(i), at((i + 1) % stroke.points.size()), colour, stroke.width);
        break;
    }
  }
}

}  // namespace tavelu::desktop
