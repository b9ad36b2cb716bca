#pragma once
// What the canvas paints over the picture from its gesture records: the
// moved bounds with their offset label, the Trim rectangle, the outline of a selection being
// drawn, the selection overlay texture and the gradient line.

#include <imgui.h>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/canvas_picture.h"
#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/overlays/selection_preview.h"

namespace tavelu::desktop {

void draw_movement_overlay(ImDrawList& painter, const CanvasPlacement& placement, const CanvasMovement& movement,
                           const CanvasPalette& palette, float small_font_size);

// The rectangle a Trim keeps, with lines at its thirds.
void draw_trim_preview(ImDrawList& painter, const CanvasPlacement& placement, const TrimRectangle& rectangle,
                       const CanvasPalette& palette);

// The shape twice: 3.0 wide in black, then 1.0 wide in white.
void draw_selection_shape(ImDrawList& painter, const CanvasPlacement& placement, const SelectionGesture& gesture);

// The overlay's premultiplied texels over the image rectangle, mirrored as
// the picture is.
void draw_selection_overlay(ImDrawList& painter, const CanvasPlacement& placement,
                            const SelectionPreviewCache& cache, const ui::TextureRegistry& textures);

void draw_gradient_line(ImDrawList& painter, const CanvasPlacement& placement, const GradientDrag& drag,
                        const CanvasPalette& palette);

}  // namespace tavelu::desktop
