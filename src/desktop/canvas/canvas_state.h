#pragma once
// What the canvas keeps in the application between frames: its input
// state, where the document lay in the last frame, and the document
// texture's slot. The view copy (zoom, pan, fit) is the brush mirror's.

#include <cstdint>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/document_texture.h"
#include "desktop/canvas/overlays/selection_preview.h"
#include "desktop/canvas/overlays/tip_bitmap_outline.h"

namespace tavelu::desktop {

// The canvas's two cancellable gestures as the cancel shortcut sees them:
// 2 absent, 1 present with a cancel asked for, 0 present; the second has a
// companion state (2 absent). The canvas acts on a request.
struct CanvasCancelStates {
  static constexpr std::uint8_t absent = 2;
  static constexpr std::uint8_t requested = 1;
  static constexpr std::uint8_t present = 0;
  std::uint8_t first = absent;
  std::uint8_t second = absent;
  std::uint8_t companion = absent;
  bool operator==(const CanvasCancelStates&) const = default;
};

struct CanvasState {
  CanvasCancelStates cancel;
  CanvasInputState input;
  CanvasPlacement placement;
  DocumentTextureSlot texture;
  SelectionPreviewCache selection_preview;
  TipOutlineCache tip_outline;
};

}  // namespace tavelu::desktop
