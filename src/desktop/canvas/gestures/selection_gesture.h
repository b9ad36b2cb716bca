#pragma once
// The selection drawn by dragging or clicking: rectangle, ellipse, lasso
// and polygon. While the pointer moves only this record changes; the
// release (or the closing click of a polygon) turns it into one
// `selection.shape`, or `selection.deselect` for a plain click in replace
// mode.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

enum class SelectionShapeKind : std::uint8_t { rectangle = 3, ellipse = 4, lasso = 5, polygon = 6 };

inline constexpr std::size_t polygon_point_limit = 4096;
inline constexpr std::size_t lasso_thinning_point = 4095;
inline constexpr float polygon_close_distance = 6.0f;
inline constexpr std::uint32_t polygon_double_click_ms = 400;
inline constexpr float selection_extent_epsilon = 0.001f;

struct SelectionGesture {
  // Document positions: the press point first.
  std::vector<ViewPoint> points;
  std::string mode = "replace";
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  ViewPoint current;
  std::uint32_t last_click_time = 0;
  // Screen points between lasso samples.
  float lasso_spacing = 1.0f;
  // Shift may constrain to a square: not while the shift of the press is
  // still held.
  bool constrain_allowed = true;
  SelectionShapeKind kind = SelectionShapeKind::rectangle;
};

// Selection positions are kept within −4096..8192 per axis.
ViewPoint clamp_selection_point(ViewPoint p);

struct SelectionGestureStart {
  ViewPoint position;
  std::string mode;
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  std::uint32_t time = 0;
  bool shift = false;
  SelectionShapeKind kind = SelectionShapeKind::rectangle;
};
SelectionGesture start_selection_gesture(const SelectionGestureStart& start);

enum class PolygonClick : std::uint8_t { added, closes, refused };
// A click while a polygon is open: a vertex added, the polygon to close,
// or the vertex refused at the point limit.
PolygonClick polygon_click(SelectionGesture& gesture, ViewPoint position, std::uint32_t time, float zoom);

// A drag sample, or the hover between polygon clicks.
void update_selection_gesture(SelectionGesture& gesture, ViewPoint position, bool shift, float zoom);

struct SelectionGestureAction {
  // "selection.shape" or "selection.deselect".
  std::string action;
  json::Value args;
};
// What the finished gesture sends: none when its document changed under it,
// or when it is too small outside replace mode.
std::optional<SelectionGestureAction> finish_selection_gesture(SelectionGesture gesture,
                                                               std::uint64_t document_identity,
                                                               std::uint64_t revision);

// The ellipse outline through 64 points of the rectangle's inscribed ellipse.
std::vector<ViewPoint> ellipse_outline(ViewRect rect);

}  // namespace tavelu::desktop
