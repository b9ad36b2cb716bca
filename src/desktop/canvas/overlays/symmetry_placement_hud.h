#pragma once
// What the canvas shows while symmetry axes are being placed: the candidate
// axes and a small centred panel naming them with their positions, with a
// hint while no drag is held. Also the brush's own axes when no placement
// runs.

#include <optional>

#include <imgui.h>

#include "desktop/actions/desktop_actions_state.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/canvas_palette.h"

namespace tavelu::desktop {

// Lines across the image rectangle at the axes (fractions of the document
// size), clipped to it, in `colour` (premultiplied): highlighted, 1.5 wide
// over a 3.0 wide shade of black at alpha 155; else 1.0 wide in the colour
// scaled by 0.55 in all four channels.
void draw_symmetry_axes(ImDrawList& painter, const CanvasPlacement& placement, std::uint8_t symmetry, float axis_x,
                        float axis_y, ImU32 colour, bool highlighted);

// Centred across the clip, at its top unless the reference height lies
// within the top-placed panel (plus g); then at its bottom.
ViewRect placement_panel_rect(ViewRect clip, ViewPoint size, float gap, float reference_y);

struct PlacementHudLook {
  CanvasPalette palette;
  float font_size = 13.0f;
  float small_font_size = 11.0f;
  float corner_radius = 4.0f;
  float padding = 3.0f;
  float gap = 2.0f;
};

// `pointer_y` when the pointer is over the canvas's own layer.
void draw_symmetry_placement_hud(ImDrawList& painter, const CanvasPlacement& placement,
                                 const SymmetryPlacementStart& state, const PlacementHudLook& look,
                                 std::optional<float> pointer_y);

}  // namespace tavelu::desktop
