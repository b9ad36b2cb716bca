/*
 * Builds a selection outline from pointer samples and turns it into one action at the end. A
 * gesture starts with the press point as its first point; after that, boxes only move the current
 * point, lassos also collect points by distance, and polygons gain vertices through clicks.
 * Distances for clicks and lasso samples are multiplied by the zoom, so they are judged in screen
 * points while the stored points stay in document positions. Finishing checks document and
 * revision first, then decides between a shape, a deselect and nothing.
 */
#include "desktop/canvas/gestures/selection_gesture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavelu::desktop {

namespace {

constexpr float selection_low = -4096.0f;
constexpr float selection_high = 8192.0f;

float distance(ViewPoint a, ViewPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

json::Value number_or_null(float v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

void add_vertex(SelectionGesture& gesture, ViewPoint p, std::uint32_t time) {
  gesture.points.push_back(p);
  gesture.current = p;
  gesture.last_click_time = time;
}

}  // namespace

ViewPoint clamp_selection_point(ViewPoint p) {
  return {std::clamp(p.x, selection_low, selection_high), std::clamp(p.y, selection_low, selection_high)};
}

SelectionGesture start_selection_gesture(const SelectionGestureStart& start) {
  SelectionGesture gesture;
  gesture.points = {start.position};
  gesture.mode = start.mode;
  gesture.document_identity = start.document_identity;
  gesture.revision = start.revision;
  gesture.current = start.position;
  gesture.last_click_time = start.time;
  // A shift already down at the press does not constrain the box until a sample arrives without
  // it.
  gesture.constrain_allowed = !start.shift;
  gesture.kind = start.kind;
  return gesture;
}

// The first two points skip the closing tests, so a polygon can only close once it has three
// vertices. Closing is tested before the point limit, which lets a full polygon still be closed.
PolygonClick polygon_click(SelectionGesture& gesture, ViewPoint position, std::uint32_t time, float zoom) {
  if (gesture.points.size() <= 2) {
    add_vertex(gesture, position, time);
    return PolygonClick::added;
  }
  const bool on_first = distance(position, gesture.points.front()) * zoom <= polygon_close_distance;
  // The unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
  // gives 16.
  const bool double_click = distance(position, gesture.points.back()) * zoom <= polygon_close_distance &&
                            time - gesture.last_click_time < polygon_double_click_ms;
  if (on_first || double_click) return PolygonClick::closes;
  if (gesture.points.size() >= polygon_point_limit) return PolygonClick::refused;
  add_vertex(gesture, position, time);
  return PolygonClick::added;
}

void update_selection_gesture(SelectionGesture& gesture, ViewPoint position, bool shift, float zoom) {
  position = clamp_selection_point(position);
  const bool box = gesture.kind == SelectionShapeKind::rectangle || gesture.kind == SelectionShapeKind::ellipse;
  if (shift && box && gesture.constrain_allowed) {
    const ViewPoint first = gesture.points.front();
    const float dx = position.x - first.x;
    const float dy = position.y - first.y;
    // The larger extent is used on both axes and each keeps its own direction: from (10, 10) to
    // (40, -10), m is 30 and the corner lands at (40, -20).
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    gesture.current = {first.x + std::copysign(m, dx), first.y + std::copysign(m, dy)};
    return;
  }
  if (!shift) gesture.constrain_allowed = true;
  gesture.current = position;
  if (gesture.kind != SelectionShapeKind::lasso) return;
  // At zoom 2 a spacing of 1 means half a document pixel. A skipped sample still moves the current
  // point, which finishing relies on.
  if (distance(position, gesture.points.back()) * zoom < gesture.lasso_spacing) return;
  // Keeps every second point once the list reaches 4095: indices 0 to 4094 leave 2048 points,
  // including the first and the last. Doubling the spacing makes later samples as sparse as the
  // thinned ones, so long lassos stay bounded.
  if (gesture.points.size() == lasso_thinning_point) {
    std::vector<ViewPoint> kept;
    kept.reserve(gesture.points.size() / 2 + 1);
    for (std::size_t i = 0; i < gesture.points.size(); i += 2) kept.push_back(gesture.points[i]);
    gesture.points = std::move(kept);
    gesture.lasso_spacing *= 2.0f;
  }
  gesture.points.push_back(position);
}

std::optional<SelectionGestureAction> finish_selection_gesture(SelectionGesture gesture,
                                                               std::uint64_t document_identity,
                                                               std::uint64_t revision) {
  if (gesture.document_identity != document_identity || gesture.revision != revision) return std::nullopt;
  std::optional<json::Value> shape;
  if (gesture.kind == SelectionShapeKind::lasso || gesture.kind == SelectionShapeKind::polygon) {
    // Adds the release position when the spacing had skipped it; the size test keeps the result
    // within 4096 points. A polygon gets no such point, since its current point may be a mere
    // hover.
    if (gesture.kind == SelectionShapeKind::lasso && gesture.points.size() <= lasso_thinning_point &&
        distance(gesture.current, gesture.points.back()) > selection_extent_epsilon)
      gesture.points.push_back(gesture.current);
    if (gesture.points.size() >= 3) {
      json::Value points = json::Value::array();
      for (const ViewPoint& p : gesture.points) points.push_back(json::Value::array({number_or_null(p.x), number_or_null(p.y)}));
      shape = json::Value{{"kind", "polygon"}, {"mode", gesture.mode}, {"points", std::move(points)}};
    }
  } else {
    const ViewPoint a = gesture.points.front();
    const ViewPoint b = gesture.current;
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    const float width = std::max(a.x, b.x) - x;
    const float height = std::max(a.y, b.y) - y;
    if (width >= selection_extent_epsilon && height >= selection_extent_epsilon)
      shape = json::Value{{"kind", gesture.kind == SelectionShapeKind::ellipse ? "ellipse" : "rectangle"},
                          {"mode", gesture.mode},
                          {"x", number_or_null(x)},
                          {"y", number_or_null(y)},
                          {"width", number_or_null(width)},
                          {"height", number_or_null(height)}};
  }
  if (shape) return SelectionGestureAction{"selection.shape", std::move(*shape)};
  // A shape too small to count clears the selection in replace mode; in other modes it sends
  // nothing.
  if (gesture.mode == "replace") return SelectionGestureAction{"selection.deselect", json::Value::object()};
  return std::nullopt;
}

// Starts at the right-hand end and does not repeat that point at the end, so whoever draws it must
// close the outline.
std::vector<ViewPoint> ellipse_outline(ViewRect rect) {
  constexpr int steps = 64;
  const ViewPoint c = rect.centre();
  const float rx = (rect.max.x - rect.min.x) / 2.0f;
  const float ry = (rect.max.y - rect.min.y) / 2.0f;
  std::vector<ViewPoint> out;
  out.reserve(steps);
  for (int i = 0; i < steps; ++i) {
    const float theta = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / steps;
    out.push_back({c.x + std::cos(theta) * rx, c.y + std::sin(theta) * ry});
  }
  return out;
}

}  // namespace tavelu::desktop
