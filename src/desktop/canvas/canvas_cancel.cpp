#include "desktop/canvas/canvas_cancel.h"

#include <variant>

#include "desktop/canvas/gestures/canvas_gestures.h"

namespace tavelu::desktop {

bool canvas_gesture_cancellable(const CanvasInputState& input) {
  return input.selection_shape.has_value() || input.gradient.active;
}

void publish_canvas_cancel_states(CanvasCancelStates& cancel, const CanvasInputState& input) {
  cancel.first = canvas_gesture_cancellable(input) ? CanvasCancelStates::present : CanvasCancelStates::absent;
  cancel.second = CanvasCancelStates::absent;
  cancel.companion = CanvasCancelStates::absent;
}

void handle_canvas_keys(CanvasRoad& road, CanvasCancelStates& cancel, std::span<const ui::InputEvent> events) {
  if (cancel.first == CanvasCancelStates::requested) {
    cancel.first = CanvasCancelStates::absent;
    if (canvas_gesture_cancellable(road.input)) end_canvas_contact(road);
  }
  for (const ui::InputEvent& event : events) {
    const auto* key = std::get_if<ui::KeyEvent>(&event);
    if (key == nullptr || !key->pressed) continue;
    if (key->logical == ui::Key::Escape && canvas_gesture_cancellable(road.input)) {
      end_canvas_contact(road);
    } else if (key->logical == ui::Key::Enter && polygon_gesture_open(road.input)) {
      finish_selection_shape(road);
    }
  }
}

}  // namespace tavelu::desktop
