#pragma once
// The Free Transform frame on the canvas as plain geometry: the transformed
// corners of the target, which handle a press lands on (corners, edge
// diamonds, the round handle, the pivot, the inside), and the parameters a
// drag of each produces. Positions are document pixels; hit radii are
// screen points, so every distance is scaled by the zoom first.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "desktop/canvas/view_mapping.h"
#include "engine/transform/transform_parameters.h"
#include "windowing/cursor_shape.h"

namespace tavelu::desktop {

// Top left, top right, bottom right, bottom left.
using TransformCorners = std::array<ViewPoint, 4>;

// None when the matrix cannot be built or a corner crosses the horizon.
std::optional<TransformCorners> transform_corners(const engine::TransformParameters& parameters,
                                                  const engine::SourceBounds& bounds);

// Strict: a handle exactly at the radius is missed.
std::optional<std::uint8_t> corner_handle_hit(const TransformCorners& corners, ViewPoint p, float zoom, float s);
// Edges 0 top, 1 right, 2 bottom, 3 left, by their midpoints.
std::optional<std::uint8_t> edge_handle_hit(const TransformCorners& corners, ViewPoint p, float zoom, float s);
bool pivot_handle_hit(const engine::TransformParameters& parameters, const engine::SourceBounds& bounds, ViewPoint p,
                      float zoom, float s);
// The pivot as the artwork sees it: the matrix's pivot plus the translation.
std::optional<ViewPoint> canvas_pivot(const engine::TransformParameters& parameters,
                                      const engine::SourceBounds& bounds);
// s screen points beyond the top edge's midpoint, away from the centre;
// affine parameters only.
std::optional<ViewPoint> round_handle_position(const engine::TransformParameters& parameters,
                                               const engine::SourceBounds& bounds, float zoom, float s);
// Inside the quadrilateral of either winding, its edges included.
bool inside_corners(const TransformCorners& corners, ViewPoint p);

std::optional<engine::TransformParameters> skew_edge_drag(const engine::TransformParameters& start,
                                                          const engine::SourceBounds& bounds, std::uint8_t edge,
                                                          double dx, double dy, bool shift);

// The same artwork about another pivot (none: the bounds' centre).
Result<engine::TransformParameters, std::string> set_transform_pivot(const engine::TransformParameters& parameters,
                                                                     const engine::SourceBounds& bounds,
                                                                     std::optional<engine::CanvasPoint> pivot);

// Degrees into -180..180.
double wrap_angle(double degrees);

enum class HandleMode : std::uint8_t { move = 0, corner = 1, edge = 2, rotate = 3, pivot = 4 };

struct HandleDrag {
  bool perspective = false;
  engine::TransformParameters start;
  HandleMode mode = HandleMode::move;
  // 0..3 for corners and edges, 4 otherwise.
  std::uint8_t index = 4;
  ViewPoint start_position;
  bool operator==(const HandleDrag&) const = default;
};

// The drag a press at `p` starts, tested corners, edges, round handle,
// pivot, inside, in that order; none when it misses them all.
std::optional<HandleDrag> press_transform_handle(const engine::TransformParameters& parameters,
                                                 const engine::SourceBounds& bounds, ViewPoint p, float zoom, float s);

// The parameters the drag gives at `p`, checked; none keeps the last ones.
std::optional<engine::TransformParameters> drag_transform_handle(const HandleDrag& drag,
                                                                 const engine::SourceBounds& bounds, ViewPoint p,
                                                                 bool shift, bool lock_aspect);

// What the pointer shows over the frame while no drag runs.
windowing::CursorShape transform_hover_cursor(const engine::TransformParameters& parameters,
                                              const engine::SourceBounds& bounds, ViewPoint p, float zoom, float s,
                                              MirrorFlags mirror);

// The checks every stored parameter set meets (both kinds).
bool transform_parameters_valid(const engine::TransformParameters& parameters, const engine::SourceBounds& bounds);

}  // namespace tavelu::desktop
