/*
 * Draws the grid, frames, pins and wires straight into the draw list passed in and keeps nothing
 * between calls, so later calls paint over earlier ones. A wire's control points come from
 * wire_curve, and distance_to_curve measures against the same four points, so drawing and
 * measuring agree on the path. Hover only changes how a shape is painted, through a brighter
 * colour and, for wires, more width.
 */
#include "ui/node_graph/painter.h"

#include <algorithm>
#include <cmath>

namespace tavelu::ui::node_graph {
namespace {

// Works on float channels so the sum can be capped at 1 instead of wrapping; 0.9 + 0.25 gives 1.0.
// Alpha is left as it was.
ImU32 brighter(ImU32 colour, float amount) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  c.x = std::min(1.0f, c.x + amount);
  c.y = std::min(1.0f, c.y + amount);
  c.z = std::min(1.0f, c.z + amount);
  return ImGui::ColorConvertFloat4ToU32(c);
}

ImVec2 bezier_point(const std::array<ImVec2, 4>& p, float t) {
  const float u = 1 - t;
  const float a = u * u * u;
  const float b = 3 * u * u * t;
  const float c = 3 * u * t * t;
  const float d = t * t * t;
  return ImVec2(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
}

float distance_to_segment(ImVec2 a, ImVec2 b, ImVec2 p) {
  const ImVec2 ab(b.x - a.x, b.y - a.y);
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  // t is where p projects onto the line, 0 at a and 1 at b. A zero-length segment would divide by
  // zero, so it takes t = 0 and yields the distance to a.
  float t = length2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = a.x + ab.x * t - p.x;
  const float dy = a.y + ab.y * t - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void NodeGraphPainter::grid(ImDrawList& draw_list, const GridShape& grid) {
  // Written as a negation so that NaN is refused too. Zero or negative spacing must not get past
  // here: the loops below would never reach the far edge.
  if (!(grid.spacing >= 4)) return;
  // The first grid line at or after the left edge. With the origin at 10, the edge at 100 and
  // spacing 32, 90 / 32 rounds up to 3 and the line falls at 106.
  const float first_x = grid.origin.x + std::ceil((grid.area.Min.x - grid.origin.x) / grid.spacing) * grid.spacing;
  for (float x = first_x; x < grid.area.Max.x; x += grid.spacing)
    draw_list.AddLine(ImVec2(x, grid.area.Min.y), ImVec2(x, grid.area.Max.y), grid.colour);
  const float first_y = grid.origin.y + std::ceil((grid.area.Min.y - grid.origin.y) / grid.spacing) * grid.spacing;
  for (float y = first_y; y < grid.area.Max.y; y += grid.spacing)
    draw_list.AddLine(ImVec2(grid.area.Min.x, y), ImVec2(grid.area.Max.x, y), grid.colour);
}

void NodeGraphPainter::frame(ImDrawList& draw_list, const FrameShape& frame) {
  const ImRect& r = frame.rect;
  draw_list.AddRectFilled(r.Min, r.Max, frame.fill, frame.rounding);
  const float header_bottom = std::min(frame.header_bottom, r.Max.y);
  const ImDrawFlags header_corners = frame.open ? ImDrawFlags_RoundCornersTop : ImDrawFlags_RoundCornersAll;
  // Painted after the body fill and before the outline, so the band covers the fill and the
  // outline stays visible on top.
  draw_list.AddRectFilled(r.Min, ImVec2(r.Max.x, header_bottom), frame.header_fill, frame.rounding, header_corners);
  const float outline = frame.selected ? 2.0f : 1.0f;
  draw_list.AddRect(r.Min, r.Max, frame.outline, frame.rounding, 0, outline);
}

void NodeGraphPainter::pin(ImDrawList& draw_list, const PinShape& pin) {
  const ImU32 fill = pin.hovered ? brighter(pin.fill, 0.25f) : pin.fill;
  draw_list.AddCircleFilled(pin.centre, pin.radius, fill);
}

void NodeGraphPainter::wire(ImDrawList& draw_list, const WireShape& wire) {
  const ImU32 colour = wire.hovered ? brighter(wire.colour, 0.25f) : wire.colour;
  const float width = wire.hovered ? wire.width * 1.5f : wire.width;
  draw_list.AddBezierCubic(wire.curve[0], wire.curve[1], wire.curve[2], wire.curve[3], colour, width);
}

std::array<ImVec2, 4> wire_curve(ImVec2 from, ImVec2 to, float zoom) {
  // The absolute value keeps the wire leaving rightwards and arriving from the left even when the
  // target lies behind. From x = 300 to x = 100 at zoom 1 the bend is 100, which puts the control
  // points at 400 and 0.
  const float bend = std::max(std::abs(to.x - from.x) * 0.5f, 40.0f * zoom);
  return {from, ImVec2(from.x + bend, from.y), ImVec2(to.x - bend, to.y), to};
}

float distance_to_curve(const std::array<ImVec2, 4>& curve, ImVec2 point) {
  constexpr int steps = 24;
  float best = INFINITY;
  ImVec2 previous = curve[0];
  for (int i = 1; i <= steps; ++i) {
    const ImVec2 next = bezier_point(curve, static_cast<float>(i) / steps);
    // Measured to the chord between two samples, not to the samples themselves, so a point lying
    // between them still counts as close.
    best = std::min(best, distance_to_segment(previous, next, point));
    previous = next;
  }
  return best;
}

}  // namespace tavelu::ui::node_graph
