/*
 * Publishes which canvas gestures can be cancelled and carries out the cancels that come back. The
 * states written after one round of input are read by handle_canvas_keys in a later one, where a
 * changed state stands for a request. Requests and Escape both go through end_canvas_contact.
 */
#include "desktop/canvas/canvas_cancel.h"

#include <variant>

#include "desktop/canvas/gestures/canvas_gestures.h"

namespace tavelu::desktop {

namespace {

std::uint8_t presence(bool present) { return present ? CanvasCancelStates::present : CanvasCancelStates::absent; }

}  // namespace

bool canvas_gesture_cancellable(const CanvasInputState& input) {
  return input.selection_shape.has_value() || input.gradient.active;
}

void publish_canvas_cancel_states(CanvasCancelStates& cancel, const CanvasInputState& input,
                                  const application::PaintingSession& session) {
  cancel.first = presence(input.selection_shape.has_value());
  cancel.second = presence(input.gradient.active);
  cancel.companion = presence(input.gradient.active && input.gradient.context == live_gradient_context(session));
}

void handle_canvas_keys(CanvasRoad& road, CanvasCancelStates& cancel, std::span<const ui::InputEvent> events) {
  const bool first = cancel.first == CanvasCancelStates::requested && road.input.selection_shape;
  // Asked for, or cleared by the shortcut while the drag was stale.
  const bool second = cancel.second != CanvasCancelStates::present && road.input.gradient.active;
  // A request is used up even when its gesture is already gone, so it cannot end one that starts
  // later.
  if (cancel.first == CanvasCancelStates::requested) cancel.first = CanvasCancelStates::absent;
  if (cancel.second == CanvasCancelStates::requested) cancel.second = CanvasCancelStates::absent;
  // Runs before the key loop, so an Enter in the same frame finds the selection shape already
  // cleared.
  if (first || second) end_canvas_contact(road);
  for (const ui::InputEvent& event : events) {
    const auto* key = std::get_if<ui::KeyEvent>(&event);
    if (key == nullptr || !key->pressed) continue;
    // Tested afresh for each press, since an earlier key in the span may have ended the gesture.
    if (key->logical == ui::Key::Escape && canvas_gesture_cancellable(road.input)) {
      end_canvas_contact(road);
    } else if (key->logical == ui::Key::Enter && polygon_gesture_open(road.input)) {
      finish_selection_shape(road);
    }
  }
}

}  // namespace tavelu::desktop
