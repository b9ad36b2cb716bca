#pragma once
// The canvas's answer to Escape, Enter and the cancel shortcut. The first
// cancel state is a selection gesture being drawn, the second a gradient
// drag, whose companion is present while the drag's document, active layer
// and revision are the live ones; Enter closes an open polygon. Brush
// strokes are not cancelled by the canvas.

#include <span>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/canvas_state.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

// Whether something the cancel shortcut ends runs now.
bool canvas_gesture_cancellable(const CanvasInputState& input);

// The three states after the frame's input.
void publish_canvas_cancel_states(CanvasCancelStates& cancel, const CanvasInputState& input,
                                  const application::PaintingSession& session);

// A cancel the shortcut asked for (or a gradient drag it let go), then the
// frame's Escape and Enter presses: Escape ends a selection gesture or
// gradient drag, Enter closes an open polygon.
void handle_canvas_keys(CanvasRoad& road, CanvasCancelStates& cancel, std::span<const ui::InputEvent> events);

}  // namespace tavelu::desktop
