#pragma once
// Where the brush cursor is drawn: at the pointer and at every place the
// brush's symmetry mirrors it to, each with the angle and the reflection
// its outline takes, and the outline drawn there (traced from the tip
// bitmap, or the tip shape's).

#include <array>
#include <cstdint>

#include <imgui.h>

#include "desktop/canvas/overlays/tip_bitmap_outline.h"
#include "desktop/canvas/view_mapping.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::desktop {

struct CursorCentre {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  // Bit 0 mirrors the outline in x, bit 1 in y.
  std::uint8_t reflect = 0;
  bool operator==(const CursorCentre&) const = default;
};

struct CursorCentres {
  std::array<CursorCentre, 4> centres{};
  std::size_t count = 0;
};

struct CursorView {
  ViewPoint image_min;
  float zoom = 1.0f;
  MirrorFlags mirror;
  DocumentExtent document;
};

// A mirrored copy of the tip looks the same as the tip.
bool tip_reflection_symmetric(engine::TipShape shape, float roundness, float angle_degrees);

CursorCentres brush_cursor_centres(const engine::PresetParameters& brush, const CursorView& view, ViewPoint screen);

// The brush radius the next dab takes at the last pressure (the nominal
// radius for input without pressure), at least 0.5 document pixels.
float cursor_brush_radius(const engine::PresetParameters& brush, float pressure, bool pen);

// The outline keys of the shape outline: one for the tip's own angle, one
// for the reflected angle.
inline constexpr const char* cursor_outline_key = "brush-tip-cursor";
inline constexpr const char* reflected_cursor_outline_key = "brush-tip-cursor-reflected";

// Draws the outline of radius `b` at every centre, a light stroke under a
// dark one.
void draw_brush_cursor(ImDrawList& painter, TipOutlineCache& cache, const engine::PresetParameters& brush,
                       const CursorView& view, ViewPoint screen, float b);

}  // namespace tavelu::desktop
