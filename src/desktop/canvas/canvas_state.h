#pragma once
// What the canvas keeps in the application between frames: its input
// state, where the document lay in the last frame, and the document
// texture's slot. The view copy (zoom, pan, fit) is the brush mirror's.

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/document_texture.h"
#include "desktop/canvas/overlays/selection_preview.h"
#include "desktop/canvas/overlays/tip_bitmap_outline.h"

namespace tavelu::desktop {

struct CanvasState {
  CanvasInputState input;
  CanvasPlacement placement;
  DocumentTextureSlot texture;
  SelectionPreviewCache selection_preview;
  TipOutlineCache tip_outline;
};

}  // namespace tavelu::desktop
