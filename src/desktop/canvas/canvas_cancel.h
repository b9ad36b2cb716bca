#pragma once
// The canvas's answer to Escape, Enter and the cancel shortcut: a selection
// gesture or a gradient drag is what the shortcut may cancel here (the
// first cancel state); Enter closes an open polygon. Brush strokes are not
// cancelled by the canvas.

#include <span>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/canvas_state.h"
#include "ui/input_events.h"

namespace tavelu::desktop {

// Whether something the cancel shortcut ends runs now.
bool canvas_gesture_cancellable(const CanvasInputState& input);

// The first cancel state after the frame's input: present while a
// cancellable gesture runs, else absent. The other two stay absent.
void publish_canvas_cancel_states(CanvasCancelStates& cancel, const CanvasInputState& input);

// A cancel the shortcut asked for, then the frame's Escape and Enter
// presses: Escape ends a selection gesture or gradient drag, Enter closes
// an open polygon.
void handle_canvas_keys(CanvasRoad& road, CanvasCancelStates& cancel, std::span<const ui::InputEvent> events);

}  // namespace tavelu::desktop
