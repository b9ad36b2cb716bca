/*
 * Works out where the brush outline appears on screen and strokes it there. The pointer is taken
 * back to document space, reflected across the brush's symmetry axes, and mapped forward again
 * through the view's mirroring and zoom. Each resulting centre carries both an angle and
 * reflection bits, because the two kinds of outline use different ones: a traced bitmap is flipped
 * by the bits, a plain tip shape is rebuilt at the angle. When neither outline is available, a
 * circle is drawn.
 */
#include "desktop/canvas/overlays/brush_cursor.h"

#include <tavelu/pressure.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/canvas/canvas_palette.h"
#include "desktop/panels/brush/tip_outline.h"

namespace tavelu::desktop {

namespace {

// White at alpha 230 and black at alpha 220, premultiplied; the painter
// takes them straight.
const ImU32 light_stroke = painter_colour(IM_COL32(230, 230, 230, 230));
const ImU32 dark_stroke = painter_colour(IM_COL32(0, 0, 0, 220));
constexpr float light_width = 2.5f;
constexpr float dark_width = 1.0f;

// fmod keeps the sign of the angle, so a negative remainder gets one period added: -30 with period
// 90 gives 60.
float wrapped(float angle, float period) {
  float a = std::fmod(angle, period);
  if (a < 0.0f) a += period;
  return a;
}

// The light stroke must go first: the narrower dark one then leaves 0.75 of it showing on either
// side, which keeps the outline readable on dark and light pictures.
void stroke_path(ImDrawList& painter, const std::vector<ImVec2>& path) {
  painter.AddPolyline(path.data(), static_cast<int>(path.size()), light_stroke, ImDrawFlags_Closed, light_width);
  painter.AddPolyline(path.data(), static_cast<int>(path.size()), dark_stroke, ImDrawFlags_Closed, dark_width);
}

}  // namespace

float cursor_brush_radius(const engine::PresetParameters& brush, float pressure, bool pen) {
  PressureParameters parameters{};
  parameters.size = brush.radius;
  parameters.opacity = brush.opacity;
  parameters.pressure_size = brush.pressure_size ? 1u : 0u;
  parameters.pressure_opacity = brush.pressure_opacity ? 1u : 0u;
  parameters.minimum_size = brush.minimum_radius;
  parameters.minimum_opacity = brush.minimum_opacity;
  parameters.gamma = brush.pressure_gamma;
  // Without a curve of its own the brush leaves this field at its zero-initialised value.
  if (brush.pressure_curve)
    parameters.curve = build_pressure_curve(brush.pressure_curve->p25, brush.pressure_curve->p50, brush.pressure_curve->p75);
  return std::max(apply_pressure_curve(pressure, pen ? 1 : 0, &parameters).size, 0.5f);
}

// Holds for a circle, for tips lying along the axes, and for a full square standing on its corner.
// A square at -45 fails the 90 test, as it wraps to 45, but passes the 45 one.
bool tip_reflection_symmetric(engine::TipShape shape, float roundness, float angle_degrees) {
  if (shape == engine::TipShape::round && roundness == 1.0f) return true;
  if (wrapped(angle_degrees, 90.0f) == 0.0f) return true;
  return shape == engine::TipShape::square && roundness == 1.0f && wrapped(angle_degrees, 45.0f) == 0.0f;
}

CursorCentres brush_cursor_centres(const engine::PresetParameters& brush, const CursorView& view, ViewPoint screen) {
  const float width = view.document.width;
  const float height = view.document.height;
  // Inverse of the mapping at the end of the loop; zoom must not be zero.
  ViewPoint d{(screen.x - view.image_min.x) / view.zoom, (screen.y - view.image_min.y) / view.zoom};
  if (view.mirror.x) d.x = width - d.x;
  if (view.mirror.y) d.y = height - d.y;
  const bool symmetric = tip_reflection_symmetric(brush.tip_shape, brush.tip_roundness, brush.tip_angle);
  const unsigned symmetry = static_cast<unsigned>(brush.symmetry);
  CursorCentres out;
  for (unsigned k = 0; k < 4; ++k) {
    // Each k is a set of reflections, bit 0 in x and bit 1 in y, and is skipped if it uses an axis
    // the brush lacks. Symmetry 1 leaves k 0 and 1; k 0, the pointer itself, always passes.
    if ((k & ~symmetry) != 0) continue;
    // The axis is stored as a fraction of the document: at 0.5 of width 100, x 30 reflects to 70.
    float x = (k & 1) != 0 ? 2.0f * brush.symmetry_x * width - d.x : d.x;
    float y = (k & 2) != 0 ? 2.0f * brush.symmetry_y * height - d.y : d.y;
    float angle = brush.tip_angle;
    // One reflection reverses the angle, while two together make a half turn, which leaves it as
    // it was. The same reasoning applies to the view's mirroring below.
    if ((k == 1 || k == 2) && !symmetric) angle = -angle;
    if (view.mirror.x != view.mirror.y) angle = -angle;
    if (view.mirror.x) x = width - x;
    if (view.mirror.y) y = height - y;
    // The XOR cancels a symmetry reflection against a view mirror on the same axis: view bits 1
    // with k 3 leave 2, a flip in y alone.
    CursorCentre centre{x * view.zoom + view.image_min.x, y * view.zoom + view.image_min.y, angle,
                        static_cast<std::uint8_t>(((view.mirror.x ? 1u : 0u) + (view.mirror.y ? 2u : 0u)) ^ k)};
    // A pointer on the axis reflects onto itself, and stroking the outline twice there would
    // darken its translucent edges. Copies with different angles are both kept.
    bool repeated = false;
    for (std::size_t i = 0; i < out.count; ++i)
      repeated = repeated || (out.centres[i].x == centre.x && out.centres[i].y == centre.y &&
                              out.centres[i].angle == centre.angle);
    if (!repeated) out.centres[out.count++] = centre;
  }
  return out;
}

void draw_brush_cursor(ImDrawList& painter, TipOutlineCache& cache, const engine::PresetParameters& brush,
                       const CursorView& view, ViewPoint screen, float b) {
  const CursorCentres centres = brush_cursor_centres(brush, view, screen);
  const bool square = brush.tip_shape == engine::TipShape::square;
  const std::optional<TipTrace>* traced = nullptr;
  if (brush.tip_bitmap)
    traced = &cached_tip_bitmap_outline(cache, brush.tip_bitmap->alpha, square, brush.tip_roundness, brush.tip_angle);
  std::vector<ImVec2> path;
  for (std::size_t i = 0; i < centres.count; ++i) {
    const CursorCentre& centre = centres.centres[i];
    if (traced != nullptr && traced->has_value()) {
      // The trace already includes the tip's angle, so a copy is made by negating the scale on the
      // reflected axes.
      const float sx = (centre.reflect & 1) != 0 ? -b : b;
      const float sy = (centre.reflect & 2) != 0 ? -b : b;
      for (const std::vector<TipPoint>& contour : (*traced)->contours) {
        path.clear();
        for (const TipPoint& p : contour) path.emplace_back(p.x * sx + centre.x, p.y * sy + centre.y);
        stroke_path(painter, path);
      }
      continue;
    }
    // The reflected angle has its own key, so the two angles don't share one within a frame.
    const char* key = centre.angle == brush.tip_angle ? cursor_outline_key : reflected_cursor_outline_key;
    const TipOutline outline = cached_tip_outline(key, square, brush.tip_roundness, centre.angle, b);
    if (!outline) {
      painter.AddCircle(ImVec2(centre.x, centre.y), b, light_stroke, 0, light_width);
      painter.AddCircle(ImVec2(centre.x, centre.y), b, dark_stroke, 0, dark_width);
      continue;
    }
    path.clear();
    for (const TipPoint& p : *outline) path.emplace_back(p.x * b + centre.x, p.y * b + centre.y);
    stroke_path(painter, path);
  }
}

}  // namespace tavelu::desktop
