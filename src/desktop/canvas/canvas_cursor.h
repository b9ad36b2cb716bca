#pragma once
// Which pointer the canvas shows over the picture: a system shape for view
// tools, moves and the eyedropper, or none with the brush outline drawn in
// its place.

#include <cstdint>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/hold_gestures.h"
#include "windowing/cursor_shape.h"

namespace tavelu::desktop {

struct CanvasCursorFacts {
  bool stroke = false;
  // A view drag (pan or zoom) holds the pointer.
  bool pointer = false;
  std::uint8_t tool_copy = 0;
  PaintingMode painting_mode = PaintingMode::brush;
  HoldGestures holds;
  bool liquify_open = false;
  // The Liquify brush circle stands for the pointer.
  bool liquify_ready = false;
};

struct CanvasCursor {
  windowing::CursorShape shape = windowing::CursorShape::crosshair;
  bool brush_outline = false;
  bool eyedropper = false;
  bool operator==(const CanvasCursor&) const = default;
};

// The tool a press would use now: a held erase turns the brush into the eraser.
std::uint8_t effective_canvas_tool(const CanvasCursorFacts& facts);

CanvasCursor choose_canvas_cursor(const CanvasCursorFacts& facts);

}  // namespace tavelu::desktop
