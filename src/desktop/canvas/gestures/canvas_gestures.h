#pragma once
// The canvas's own drag gestures between press and release: the selection
// shapes, the movement and the gradient. Each remembers the document and
// revision at its start and sends its one action with that revision as the
// expected revision, so an edit in between makes it fail instead of
// applying to a changed document.

#include "desktop/canvas/canvas_input.h"

namespace tavelu::desktop {

// A press in a selection shape mode (position already clamped).
void press_selection_shape(CanvasRoad& road, const PressInput& press, ViewPoint position);
// Takes the gesture out and sends what it made.
void finish_selection_shape(CanvasRoad& road);
// A polygon is open: it outlives releases and takes the next press as a vertex.
bool polygon_gesture_open(const CanvasInputState& input);
// Each frame: a selection being drawn ends, without its action, once its
// document or revision is not the live one or the canvas is locked.
void keep_selection_gesture(CanvasRoad& road);

// The layers that move together, or none; an error of the paint target or
// the link set.
Result<std::optional<std::vector<std::uint64_t>>, ActionError> resolve_movement_targets(
    const application::PaintingSession& session);
// Whether the movement starts before anything else of the press.
bool press_starts_movement(const application::PaintingSession& session, const HoldGestures& holds, bool middle);
// Starts a movement at a document position; false (with the status line)
// when it cannot.
bool begin_canvas_movement(CanvasRoad& road, ViewPoint position);
void finish_canvas_movement(CanvasRoad& road);

// The live document, active layer and revision a gradient drag compares
// its own with.
GradientContext live_gradient_context(const application::PaintingSession& session);
// A gradient press inside the document.
void begin_gradient_drag(CanvasRoad& road, ViewPoint position);
void finish_gradient_drag(CanvasRoad& road);

// The brush adjust hold's press (`button` 255 for the pen): false when the
// canvas does not take it (another tool, the canvas locked); a press taken
// while busy, at a position that is not finite or in a window without the
// focus starts nothing.
bool begin_brush_adjust(CanvasRoad& road, std::uint8_t button, ViewPoint screen, float scale);
// The canvas is free for the drag: not locked nor held, the brush or eraser
// in the brush mode, no Free Transform or Liquify, no gesture, canvas or
// pen contact, and no session contact nor its recording.
bool canvas_idle_for_brush_adjust(const CanvasRoad& road);
void update_brush_adjust(CanvasRoad& road, ViewPoint screen);
// Each frame: another window, a lost focus or a locked canvas closes the
// drag; a canvas no longer idle for it, another document or revision, or a
// brush copy changed elsewhere ends a live one.
void keep_brush_adjust(CanvasRoad& road);
// Closes the drag and sends brush.set with the final radius and hardness
// when the drag stayed live and the brush and document are unchanged.
void finish_brush_adjust(CanvasRoad& road, ViewPoint screen);

// Drag samples of whichever gesture runs; false when none does.
bool drag_canvas_gesture(CanvasRoad& road, ViewPoint screen, bool shift);
// The release of a gesture; false when none runs.
bool release_canvas_gesture(CanvasRoad& road, ViewPoint screen, bool shift);

}  // namespace tavelu::desktop
