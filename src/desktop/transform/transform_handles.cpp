/*
 * Finds the handle under a point and turns a drag of it into new transform parameters. A press
 * snapshots the parameters, the point and the handle's mode; each later point is then solved
 * against that snapshot by the routine for the mode, so nothing is kept between calls. Points are
 * in document units while handle sizes are in screen units, hence the factor of zoom in the hit
 * tests. Results are tried on the engine's matrix builders before they are returned, and a drag
 * that gives none leaves the caller's parameters as they were.
 */
#include "desktop/transform/transform_handles.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

namespace {

constexpr double degrees_to_radians = 0.017453292519943295;
constexpr double radians_to_degrees = 57.29577951308232;
constexpr double translate_limit = 8192.0;
// Above zero, so a corner dragged onto the pivot can't flatten the picture. The sign is kept
// apart, in the flip flags.
constexpr double scale_minimum = 0.01;
constexpr double scale_maximum = 100.0;

float distance(ViewPoint a, ViewPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

ViewPoint midpoint(ViewPoint a, ViewPoint b) { return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; }

// Corners run top left, top right, bottom right, bottom left. Edge i joins corner i to the next,
// so edges 0 to 3 are top, right, bottom and left; the drags rely on this order.
engine::CanvasPoint source_corner(const engine::SourceBounds& b, std::uint8_t index) {
  const double x0 = static_cast<double>(b.x0), y0 = static_cast<double>(b.y0);
  const double x1 = static_cast<double>(b.x1), y1 = static_cast<double>(b.y1);
  switch (index) {
    case 0: return {x0, y0};
    case 1: return {x1, y0};
    case 2: return {x1, y1};
    default: return {x0, y1};
  }
}

// The larger component of the delta alone.
void lock_axis(double& dx, double& dy) {
  // A tie keeps x: (5, -3) becomes (5, 0), and (4, 4) becomes (4, 0).
  if (std::abs(dx) >= std::abs(dy))
    dy = 0;
  else
    dx = 0;
}

std::optional<engine::TransformParameters> checked(engine::TransformParameters parameters,
                                                   const engine::SourceBounds& bounds) {
  if (!transform_parameters_valid(parameters, bounds)) return std::nullopt;
  return parameters;
}

// Needs `drag.start.quad` to be set, which drag_transform_handle tests before the call. The
// offsets are added to the quad of the press, not to the last one shown.
engine::TransformParameters perspective_drag(const HandleDrag& drag, const engine::SourceBounds& bounds, double dx,
                                             double dy, bool shift) {
  if (shift) lock_axis(dx, dy);
  engine::TransformParameters moved = drag.start;
  engine::Quad& quad = *moved.quad;
  const auto shift_corner = [&](std::size_t i) {
    quad[i][0] += dx;
    quad[i][1] += dy;
  };
  switch (drag.mode) {
    case HandleMode::corner: shift_corner(drag.index); break;
    case HandleMode::edge:
      shift_corner(drag.index);
      // The remainder closes the ring: edge 3 moves corners 3 and 0.
      shift_corner((drag.index + 1u) % 4u);
      break;
    case HandleMode::move:
      for (std::size_t i = 0; i < 4; ++i) shift_corner(i);
      break;
    default: break;
  }
  // Unlike the other drags, an invalid result gives back the parameters of the press, so the frame
  // returns to where it began.
  if (!transform_parameters_valid(moved, bounds)) return drag.start;
  return moved;
}

// Solves for the scale that puts the grabbed corner on the pointer. The pointer's offset from the
// pivot is turned back by the angle, then skew_y and skew_x are taken out in that order, leaving
// scale times the corner's own offset. With no angle or skew, pivot (50, 50) and corner (100,
// 100), a pointer at (150, 75) gives offsets 100 and 25, so scales 2 and 0.5.
std::optional<engine::TransformParameters> corner_drag(const HandleDrag& drag, const engine::SourceBounds& bounds,
                                                       ViewPoint p, bool uniform) {
  const engine::TransformParameters& start = drag.start;
  auto matrix = engine::transform_matrix_from_parameters(start, bounds);
  if (!matrix.ok()) return std::nullopt;
  // Read from the matrix because the parameters may carry no pivot of their own.
  const engine::CanvasPoint pivot = matrix->pivot;
  const engine::CanvasPoint corner = source_corner(bounds, drag.index);
  const double qx = p.x - (pivot.x + start.translate_x);
  const double qy = p.y - (pivot.y + start.translate_y);
  const double a = start.angle * degrees_to_radians;
  const double u = qx * std::cos(a) + qy * std::sin(a);
  const double v = qy * std::cos(a) - qx * std::sin(a) - std::tan(start.skew_y * degrees_to_radians) * u;
  engine::TransformParameters next = start;
  // A corner level with the pivot on this axis has nothing to divide by, so the scale and flip
  // stay. Otherwise a negative ratio means the pointer crossed the pivot: -1 becomes scale 1 with
  // flip_x set.
  if (std::abs(corner.x - pivot.x) > 1e-6) {
    const double ratio = (u - v * std::tan(start.skew_x * degrees_to_radians)) / (corner.x - pivot.x);
    next.scale_x = std::clamp(std::abs(ratio), scale_minimum, scale_maximum);
    next.flip_x = ratio < 0;
  }
  if (std::abs(corner.y - pivot.y) > 1e-6) {
    const double ratio = v / (corner.y - pivot.y);
    next.scale_y = std::clamp(std::abs(ratio), scale_minimum, scale_maximum);
    next.flip_y = ratio < 0;
  }
  // The axis whose scale changed more, relative to the start, leads both. From scales 2 and 1, a
  // result of 3 and 1.2 has ratios 1.5 and 1.2, so both take 1.5 and end at 3 and 1.5. The flips
  // are still decided per axis.
  if (uniform && start.scale_x > 0 && start.scale_y > 0) {
    const double rx = next.scale_x / start.scale_x;
    const double ry = next.scale_y / start.scale_y;
    double ratio = std::abs(ry - 1.0) > std::abs(rx - 1.0) ? ry : rx;
    // The shared ratio is limited rather than each scale, which would spoil the proportion.
    // Starting at 50 and 1, the highest ratio is 2, giving 100 and 2.
    const double low = std::max(scale_minimum / start.scale_x, scale_minimum / start.scale_y);
    const double high = std::min(scale_maximum / start.scale_x, scale_maximum / start.scale_y);
    ratio = std::clamp(ratio, low, high);
    next.scale_x = start.scale_x * ratio;
    next.scale_y = start.scale_y * ratio;
  }
  return checked(next, bounds);
}

// Adds the angle swept around the pivot since the press to the starting angle, so the frame
// doesn't jump to the pointer when grabbed.
std::optional<engine::TransformParameters> rotate_drag(const HandleDrag& drag, const engine::SourceBounds& bounds,
                                                       ViewPoint p, bool shift) {
  const engine::TransformParameters& start = drag.start;
  auto matrix = engine::transform_matrix_from_parameters(start, bounds);
  if (!matrix.ok()) return std::nullopt;
  const double cx = matrix->pivot.x + start.translate_x;
  const double cy = matrix->pivot.y + start.translate_y;
  const double now = std::atan2(p.y - cy, p.x - cx);
  const double then = std::atan2(drag.start_position.y - cy, drag.start_position.x - cx);
  double angle = start.angle + (now - then) * 57.29578;
  // Snaps the total angle, not the sweep: a start of 10 with a sweep of 12 makes 22 and lands on
  // 15.
  if (shift) angle = std::round(angle / 15.0) * 15.0;
  engine::TransformParameters next = start;
  // atan2 jumps by a full turn at 180 degrees: from 170 to -170 reads as a sweep of -340, which
  // wrapping turns into 20.
  next.angle = wrap_angle(angle);
  return checked(next, bounds);
}

// The pivot is stored in source coordinates, so the pointer is taken back through the inverse of
// the matrix. set_transform_pivot then adjusts the translation, and the picture stays put while
// the pivot moves.
std::optional<engine::TransformParameters> pivot_drag(const HandleDrag& drag, const engine::SourceBounds& bounds,
                                                      ViewPoint p) {
  auto matrix = engine::transform_matrix_from_parameters(drag.start, bounds);
  if (!matrix.ok()) return std::nullopt;
  const engine::AffineEntries& m = matrix->matrix;
  const double det = m[0] * m[4] - m[1] * m[3];
  // A matrix that is singular or nearly so has no usable inverse.
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
  // M(x) = L x + (m02, m12): solve M(x) = p.
  const double rx = p.x - m[2];
  const double ry = p.y - m[5];
  // With scale 2 and offsets of 10, the point (30, 50) leaves 20 and 40; over a determinant of 4
  // that gives the source point (10, 20).
  const engine::CanvasPoint source{(m[4] * rx - m[1] * ry) / det, (m[0] * ry - m[3] * rx) / det};
  auto moved = set_transform_pivot(drag.start, bounds, source);
  if (!moved.ok()) return std::nullopt;
  return std::move(moved).value();
}

}  // namespace

bool transform_parameters_valid(const engine::TransformParameters& parameters, const engine::SourceBounds& bounds) {
  return engine::projective_matrix_from_parameters(parameters, bounds).ok();
}

std::optional<TransformCorners> transform_corners(const engine::TransformParameters& parameters,
                                                  const engine::SourceBounds& bounds) {
  auto matrix = engine::projective_matrix_from_parameters(parameters, bounds);
  if (!matrix.ok()) return std::nullopt;
  auto mapped = engine::projective_bounds(matrix->matrix, bounds);
  if (!mapped.ok()) return std::nullopt;
  TransformCorners corners;
  for (std::size_t i = 0; i < 4; ++i)
    corners[i] = ViewPoint{static_cast<float>((*mapped)[i].x), static_cast<float>((*mapped)[i].y)};
  return corners;
}

// The reach is constant on screen: with s 20 and zoom 2 a corner answers within 5 document units.
// Where corners overlap, the lowest index wins.
std::optional<std::uint8_t> corner_handle_hit(const TransformCorners& corners, ViewPoint p, float zoom, float s) {
  for (std::uint8_t i = 0; i < 4; ++i)
    if (0.5f * s > distance(corners[i], p) * zoom) return i;
  return std::nullopt;
}

std::optional<std::uint8_t> edge_handle_hit(const TransformCorners& corners, ViewPoint p, float zoom, float s) {
  for (std::uint8_t i = 0; i < 4; ++i)
    if (0.4f * s > distance(midpoint(corners[i], corners[(i + 1u) % 4u]), p) * zoom) return i;
  return std::nullopt;
}

// Scale, skew and rotation leave the pivot in place, so only the translation moves it on the
// canvas.
std::optional<ViewPoint> canvas_pivot(const engine::TransformParameters& parameters,
                                      const engine::SourceBounds& bounds) {
  auto matrix = engine::transform_matrix_from_parameters(parameters, bounds);
  if (!matrix.ok()) return std::nullopt;
  return ViewPoint{static_cast<float>(matrix->pivot.x + parameters.translate_x),
                   static_cast<float>(matrix->pivot.y + parameters.translate_y)};
}

bool pivot_handle_hit(const engine::TransformParameters& parameters, const engine::SourceBounds& bounds, ViewPoint p,
                      float zoom, float s) {
  const std::optional<ViewPoint> pivot = canvas_pivot(parameters, bounds);
  return pivot && 0.4f * s > distance(*pivot, p) * zoom;
}

// Lies s screen units beyond the middle of the top edge, on the line from the frame's centre. At
// zoom 2 and s 20 that is 10 document units.
std::optional<ViewPoint> round_handle_position(const engine::TransformParameters& parameters,
                                               const engine::SourceBounds& bounds, float zoom, float s) {
  // Written as a negation so that a NaN zoom is refused too, ahead of the divisions by it.
  if (parameters.quad || !(zoom > 0.0f)) return std::nullopt;
  const std::optional<TransformCorners> c = transform_corners(parameters, bounds);
  if (!c) return std::nullopt;
  const ViewPoint m = midpoint((*c)[0], (*c)[1]);
  const ViewPoint centre = midpoint((*c)[0], (*c)[2]);
  ViewPoint d{m.x - centre.x, m.y - centre.y};
  const float length = std::hypot(d.x, d.y);
  // With no height there is no direction; d stays zero and the handle sits on the edge itself.
  if (length > 0.0f) d = ViewPoint{d.x / length, d.y / length};
  return ViewPoint{m.x + d.x * s / zoom, m.y + d.y * s / zoom};
}

// The point is inside when it lies on the same side of all four edges. Either side will do,
// because a flip reverses the order of the corners. A point on an edge has a zero product and
// counts as inside.
bool inside_corners(const TransformCorners& c, ViewPoint p) {
  bool positive = false;
  bool negative = false;
  for (std::size_t i = 0; i < 4; ++i) {
    const ViewPoint a = c[i];
    const ViewPoint b = c[(i + 1) % 4];
    const double cross = static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
    if (cross > 0) positive = true;
    if (cross < 0) negative = true;
  }
  return !(positive && negative);
}

// Edges 0 and 2 change skew_x, edges 1 and 3 skew_y. The movement is first turned back by the
// angle, into the frame's own axes, and the change of tangent is that movement over the edge's
// distance from the pivot.
std::optional<engine::TransformParameters> skew_edge_drag(const engine::TransformParameters& start,
                                                          const engine::SourceBounds& bounds, std::uint8_t edge,
                                                          double dx, double dy, bool shift) {
  auto matrix = engine::transform_matrix_from_parameters(start, bounds);
  if (!matrix.ok()) return std::nullopt;
  const engine::CanvasPoint pivot = matrix->pivot;
  const double a = start.angle * degrees_to_radians;
  const double tx = std::tan(start.skew_x * degrees_to_radians);
  const double ty = std::tan(start.skew_y * degrees_to_radians);
  // The flips go in as negative scales, so the distances below carry the sign of the side the edge
  // really lies on.
  const double sx = start.flip_x ? -start.scale_x : start.scale_x;
  const double sy = start.flip_y ? -start.scale_y : start.scale_y;
  const double u = dx * std::cos(a) + dy * std::sin(a);
  const double v = dy * std::cos(a) - dx * std::sin(a);
  const double y0 = static_cast<double>(bounds.y0), y1 = static_cast<double>(bounds.y1);
  engine::TransformParameters next = start;
  const auto angle_of = [shift](double tangent) {
    double angle = std::atan(tangent) * radians_to_degrees;
    if (shift) angle = std::round(angle / 5.0) * 5.0;
    // Keeps clear of 90 degrees, where the tangent runs away. The limit is a multiple of 5, so a
    // snapped angle stays snapped.
    return std::clamp(angle, -80.0, 80.0);
  };
  if (edge == 0 || edge == 2) {
    const double y = edge == 0 ? y0 : y1;
    const double h = sy * (y - pivot.y);
    // An edge running through the pivot can't be moved by skewing.
    if (std::abs(h) < 1e-6) return std::nullopt;
    // An existing skew_y tilts the edge's path, so the movement is projected onto the direction
    // (1, ty). For an unskewed, unscaled source 100 high with a centred pivot, pulling the top
    // edge 20 to the right gives h -50 and a tangent of -0.4, about -21.8 degrees, or -20 with
    // shift.
    next.skew_x = angle_of(tx + (u + v * ty) / ((1.0 + ty * ty) * h));
  } else {
    const double x = edge == 1 ? static_cast<double>(bounds.x1) : static_cast<double>(bounds.x0);
    // The distance of the edge's midpoint from the pivot after scale and skew_x, since skew_y acts
    // on that sheared position.
    const double d = sx * (x - pivot.x) + sy * tx * ((y0 + y1) / 2.0 - pivot.y);
    if (std::abs(d) < 1e-6) return std::nullopt;
    next.skew_y = angle_of(ty + v / d);
  }
  if (!engine::transform_matrix_from_parameters(next, bounds).ok()) return std::nullopt;
  return next;
}

// Moves the pivot without moving the picture. Without a pivot the stored one is cleared instead of
// being set to the centre's coordinates, while the translation is computed for the centre.
Result<engine::TransformParameters, std::string> set_transform_pivot(const engine::TransformParameters& parameters,
                                                                     const engine::SourceBounds& bounds,
                                                                     std::optional<engine::CanvasPoint> pivot) {
  auto matrix = engine::transform_matrix_from_parameters(parameters, bounds);
  if (!matrix.ok()) return fail(std::move(matrix).error());
  const engine::CanvasPoint p =
      pivot.value_or(engine::CanvasPoint{(static_cast<double>(bounds.x0) + static_cast<double>(bounds.x1)) / 2.0,
                                         (static_cast<double>(bounds.y0) + static_cast<double>(bounds.y1)) / 2.0});
  const engine::AffineEntries& m = matrix->matrix;
  engine::TransformParameters next = parameters;
  if (pivot) {
    next.pivot_x = p.x;
    next.pivot_y = p.y;
  } else {
    next.pivot_x.reset();
    next.pivot_y.reset();
  }
  // The translation is how far the matrix carries the new pivot. Scale 2 about (50, 50) maps x to
  // 2x - 50; a pivot at 0 therefore needs a translation of -50, and the mapping is the same as
  // before.
  next.translate_x = m[0] * p.x + m[1] * p.y + m[2] - p.x;
  next.translate_y = m[3] * p.x + m[4] * p.y + m[5] - p.y;
  // Built only to test the new parameters; its error is passed on and the matrix dropped.
  auto rebuilt = engine::transform_matrix_from_parameters(next, bounds);
  if (!rebuilt.ok()) return fail(std::move(rebuilt).error());
  return next;
}

// The result is at least -180 and below 180: 190 becomes -170, and 180 becomes -180. fmod keeps
// the sign of its input, so -190 leaves -10 and needs the added turn to reach 170.
double wrap_angle(double degrees) {
  double wrapped = std::fmod(degrees + 180.0, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  return wrapped - 180.0;
}

// The order decides where handles overlap: corner, edge, round handle, pivot, then the inside.
// transform_hover_cursor must test in the same order, or the cursor would promise another handle
// than the press takes.
std::optional<HandleDrag> press_transform_handle(const engine::TransformParameters& parameters,
                                                 const engine::SourceBounds& bounds, ViewPoint p, float zoom, float s) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  const std::optional<TransformCorners> corners = transform_corners(parameters, bounds);
  if (!corners) return std::nullopt;
  HandleDrag drag;
  drag.perspective = parameters.quad.has_value();
  drag.start = parameters;
  drag.start_position = p;
  if (const auto corner = corner_handle_hit(*corners, p, zoom, s)) {
    drag.mode = HandleMode::corner;
    drag.index = *corner;
    return drag;
  }
  if (const auto edge = edge_handle_hit(*corners, p, zoom, s)) {
    drag.mode = HandleMode::edge;
    drag.index = *edge;
    return drag;
  }
  if (!drag.perspective) {
    const std::optional<ViewPoint> round = round_handle_position(parameters, bounds, zoom, s);
    if (round && 0.5f * s > distance(*round, p) * zoom) {
      drag.mode = HandleMode::rotate;
      return drag;
    }
    if (pivot_handle_hit(parameters, bounds, p, zoom, s)) {
      drag.mode = HandleMode::pivot;
      return drag;
    }
  }
  // Last, as the handles' reach overlaps the inside. A press outside everything begins no drag.
  if (inside_corners(*corners, p)) {
    drag.mode = HandleMode::move;
    return drag;
  }
  return std::nullopt;
}

std::optional<engine::TransformParameters> drag_transform_handle(const HandleDrag& drag,
                                                                 const engine::SourceBounds& bounds, ViewPoint p,
                                                                 bool shift, bool lock_aspect) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  double dx = static_cast<double>(p.x) - drag.start_position.x;
  double dy = static_cast<double>(p.y) - drag.start_position.y;
  // The mode was fixed at the press, so the drag goes by the snapshot and not by the panel's
  // present parameters.
  if (drag.perspective) {
    if (!drag.start.quad) return std::nullopt;
    return perspective_drag(drag, bounds, dx, dy, shift);
  }
  switch (drag.mode) {
    case HandleMode::move: {
      if (shift) lock_axis(dx, dy);
      engine::TransformParameters next = drag.start;
      next.translate_x = std::clamp(drag.start.translate_x + dx, -translate_limit, translate_limit);
      next.translate_y = std::clamp(drag.start.translate_y + dy, -translate_limit, translate_limit);
      return checked(next, bounds);
    }
    // Shift means something else in each mode: one axis for a move, equal proportions for a
    // corner, 5 degree steps for an edge and 15 for a rotation.
    case HandleMode::corner: return corner_drag(drag, bounds, p, lock_aspect || shift);
    case HandleMode::edge: {
      auto skewed = skew_edge_drag(drag.start, bounds, drag.index, dx, dy, shift);
      if (!skewed) return std::nullopt;
      return checked(*skewed, bounds);
    }
    case HandleMode::rotate: return rotate_drag(drag, bounds, p, shift);
    case HandleMode::pivot: return pivot_drag(drag, bounds, p);
  }
  return std::nullopt;
}

windowing::CursorShape transform_hover_cursor(const engine::TransformParameters& parameters,
                                              const engine::SourceBounds& bounds, ViewPoint p, float zoom, float s,
                                              MirrorFlags mirror) {
  using windowing::CursorShape;
  const std::optional<TransformCorners> corners = transform_corners(parameters, bounds);
  if (!corners) return CursorShape::grab;
  const bool perspective = parameters.quad.has_value();
  if (corner_handle_hit(*corners, p, zoom, s)) {
    if (perspective) return CursorShape::crosshair;
    // Mirroring the view on one axis swaps the diagonals; mirroring on both brings them back.
    return mirror.x == mirror.y ? CursorShape::resize_nwse : CursorShape::resize_nesw;
  }
  if (edge_handle_hit(*corners, p, zoom, s)) return CursorShape::move;
  if (!perspective) {
    const std::optional<ViewPoint> round = round_handle_position(parameters, bounds, zoom, s);
    if (round && 0.5f * s > distance(*round, p) * zoom) return CursorShape::crosshair;
    if (pivot_handle_hit(parameters, bounds, p, zoom, s)) return CursorShape::crosshair;
  }
  return CursorShape::grab;
}

}  // namespace tavelu::desktop
