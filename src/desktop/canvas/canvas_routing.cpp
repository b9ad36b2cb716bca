/*
 * Sorts the pen samples and toolkit events of a frame into presses, drags, releases, brush adjust
 * drags, pans and zooms. route_pen_samples must run before route_pointer_events: it sets
 * `pen_contact`, and the second returns at once while that is set, so mouse events cannot disturb
 * a pen stroke. Each pointer event is first offered to a running brush adjust drag; what that
 * leaves goes to the movement, button or wheel code. The shared state is the `CanvasInputState`
 * behind the road, while wheel changes go into the caller's view copy, which the caller has to
 * store.
 */
#include "desktop/canvas/canvas_routing.h"

#include <cmath>

#include "application/session/painting_session.h"
#include "configuration/shortcut.h"
#include "desktop/canvas/gestures/canvas_gestures.h"

namespace tavelu::desktop {

namespace {

bool finite(ViewPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A NaN or infinite point starts nothing, and an unset `own_layer` counts as the canvas's own
// layer.
bool may_start(const CanvasRoad& road, const RoutingFrame& frame, ViewPoint p) {
  return !frame.locked && finite(p) && road.placement.canvas.contains(p) && (!frame.own_layer || frame.own_layer(p));
}

// A release that no session contact took: the gestures end here.
void finish_untaken_release(CanvasRoad& road, ViewPoint p, std::uint32_t time, bool pen) {
  CanvasInputState& input = road.input;
  // Read before the drag and the reset below: a recording without an input contact is not ended
  // from here. The drag carries the gesture to the release point before it ends.
  const bool keeps = !input.contact && road.session.contact.recording.has_value();
  canvas_drag(road, p, input.last_pressure, time, pen, false);
  input.contact = false;
  if (!keeps) end_canvas_contact(road);
}

// The brush adjust drag's button: 0 primary, 1 secondary (255 the pen).
constexpr std::uint8_t primary_code = 0;
constexpr std::uint8_t secondary_code = 1;
constexpr std::uint8_t middle_code = 2;

// The hold that lets this button start a brush adjust drag: the primary
// button (and the pen) with `brush_adjust`, the secondary with its own.
bool adjusts_brush(const HoldGestures& holds, ui::PointerButton button) {
  if (button == ui::PointerButton::primary) return holds.brush_adjust;
  if (button == ui::PointerButton::secondary) return holds.brush_adjust_secondary;
  return false;
}

// A brush adjust drag started by this button (255 the pen) is running.
bool adjusting_with(const CanvasInputState& input, std::uint8_t button) {
  return input.brush_adjust.phase != BrushAdjustPhase::none && input.brush_adjust.button == button;
}

HoldGestures press_holds(const RoutingFrame& frame, const ui::PointerButtonEvent& press) {
  if (frame.keymap == nullptr || !frame.key_held) return frame.holds;
  // The press's own modifiers, with the keys held now.
  return evaluate_hold_gestures(*frame.keymap, modifier_mask(press.modifiers), frame.key_held);
}

}  // namespace

std::optional<WheelRow> wheel_row_for(const configuration::Keymap& keymap, std::uint8_t modifiers) {
  const auto table = configuration::command_table();
  // Table rows and binding rows pair by index, so the loop stops at the shorter list.
  for (std::size_t row = 0; row < table.size() && row < keymap.bindings.size(); ++row) {
    if (table[row].action.kind != configuration::CommandKind::wheel) continue;
    for (const configuration::Shortcut& binding : keymap.bindings[row]) {
      // An exact match: a row bound to Ctrl does not answer Ctrl+Shift.
      if (binding.modifiers != modifiers) continue;
      switch (table[row].action.wheel) {
        case configuration::WheelAction::zoom: return WheelRow::zoom;
        case configuration::WheelAction::horizontal: return WheelRow::horizontal;
        case configuration::WheelAction::vertical: return WheelRow::vertical;
      }
    }
  }
  return std::nullopt;
}

void route_pen_samples(CanvasRoad& road, const RoutingFrame& frame, std::span<const PenSample> samples) {
  CanvasInputState& input = road.input;
  // A scale of 1.5 takes a sample at 300 pixels to 200 points; zero or less falls back to 1 to
  // avoid a bad division.
  const float scale = frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f;
  for (const PenSample& sample : samples) {
    const ViewPoint p{sample.x / scale, sample.y / scale};
    switch (sample.phase) {
      case PenPhase::down: {
        // A new press drops a leftover adjust drag. The hover point and eraser flag are set before
        // the checks, so the cursor follows the pen even when the press is refused.
        input.brush_adjust = BrushAdjustState{};
        input.pen_hover = p;
        input.pen_eraser = sample.eraser != 0;
        if (!may_start(road, frame, p)) break;
        if (frame.holds.brush_adjust && begin_brush_adjust(road, no_contact_button, p, frame.control_height))
          break;
        // An open polygon takes the pen's press as its next vertex.
        if (!polygon_gesture_open(input)) reset_pointer_contact(road);
        // Set whether or not canvas_press takes the press; the later moves and the up depend on
        // it, and mouse events wait until it clears.
        input.pen_contact = true;
        canvas_press(road, PressInput{p, sample.pressure, sample.time, true, frame.holds, false, frame.modifiers});
        break;
      }
      case PenPhase::cancel:
        input.brush_adjust = BrushAdjustState{};
        if (input.contact || input.selection_shape) end_canvas_contact(road);
        input.pen_contact = false;
        input.pen_hover.reset();
        break;
      case PenPhase::leave:
        // A brush adjust drag the pen started ends with it: its up changes nothing.
        if (adjusting_with(input, no_contact_button)) input.brush_adjust.phase = BrushAdjustPhase::none;
        input.pen_hover.reset();
        break;
      case PenPhase::move:
      case PenPhase::hover:
        input.pen_hover = p;
        input.pen_eraser = sample.eraser != 0;
        // Moves go to the pen's adjust drag first, then to its contact; a hovering pen feeds an
        // open polygon and nothing else.
        if (sample.phase == PenPhase::move && adjusting_with(input, no_contact_button))
          update_brush_adjust(road, p);
        else if (sample.phase == PenPhase::move && input.pen_contact)
          canvas_drag(road, p, sample.pressure, sample.time, true, frame.modifiers.shift);
        else if (sample.phase == PenPhase::hover && polygon_gesture_open(input))
          drag_canvas_gesture(road, p, frame.modifiers.shift);
        break;
      case PenPhase::up:
        input.pen_hover = p;
        input.pen_eraser = sample.eraser != 0;
        if (adjusting_with(input, no_contact_button)) {
          finish_brush_adjust(road, p);
          break;
        }
        // canvas_release runs only with a pen contact; when it reports no finished session
        // contact, the gestures are ended separately.
        if (input.pen_contact && !canvas_release(road, p, sample.pressure, sample.time, true, frame.modifiers.shift))
          finish_untaken_release(road, p, sample.time, true);
        input.pen_contact = false;
        // Full pressure again, because the cursor outline and the view bar read this value between
        // strokes.
        input.last_pressure = 1.0f;
        break;
    }
  }
}

namespace {

// Buttons other than these three share the code for no contact, and route_button drops them.
std::uint8_t button_code(ui::PointerButton button) {
  switch (button) {
    case ui::PointerButton::primary: return primary_code;
    case ui::PointerButton::secondary: return secondary_code;
    case ui::PointerButton::middle: return middle_code;
    default: return no_contact_button;
  }
}

// While a brush adjust drag runs it takes the pointer's events: whether
// `event` went no further.
bool brush_adjust_takes(CanvasRoad& road, const ui::InputEvent& event) {
  CanvasInputState& input = road.input;
  BrushAdjustState& adjust = input.brush_adjust;
  if (adjust.phase == BrushAdjustPhase::none) return false;
  if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
    const ViewPoint p{moved->x, moved->y};
    input.pen_hover.reset();
    input.mouse_hover = p;
    update_brush_adjust(road, p);
    return true;
  }
  if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
    const std::uint8_t code = button_code(button->button);
    // Releases of other buttons are swallowed too, so they do not reach the canvas in the middle
    // of the drag.
    if (!button->pressed) {
      if (code == adjust.button) finish_brush_adjust(road, ViewPoint{button->x, button->y});
      return true;
    }
    // A press of its own button (or after it ended) starts afresh below.
    if (adjust.phase != BrushAdjustPhase::ended && code != adjust.button) return true;
    adjust.phase = BrushAdjustPhase::none;
    return false;
  }
  // Zooming or panning during the drag would move the picture under the anchored outline.
  if (std::holds_alternative<ui::WheelEvent>(event)) return true;
  if (std::holds_alternative<ui::PointerGone>(event) ||
      (std::holds_alternative<ui::FocusEvent>(event) && !std::get<ui::FocusEvent>(event).focused)) {
    // When the pointer goes or focus is lost, the drag is dropped without finish_brush_adjust.
    adjust.phase = BrushAdjustPhase::none;
    return true;
  }
  return false;
}

void route_wheel(CanvasRoad& road, const RoutingFrame& frame, CanvasView& view, const ui::WheelEvent& wheel) {
  if (frame.locked || !frame.hovered || frame.keymap == nullptr) return;
  const auto row = wheel_row_for(*frame.keymap, modifier_mask(wheel.modifiers));
  if (!row) return;
  switch (*row) {
    case WheelRow::zoom: {
      const ViewPoint about = road.input.mouse_hover.value_or(road.placement.canvas.centre());
      // Zooms about the last mouse position, or about the canvas centre before the mouse was seen.
      // A dy of 2 gives 2 * 50 = 100 points to the zoom factor.
      zoom_about_point(view, road.placement.canvas, road.placement.image, road.placement.document, about,
                       wheel_zoom_factor(wheel.dy * wheel_points_per_notch));
      road.placement.zoom = view.zoom;
      break;
    }
    case WheelRow::horizontal:
      // A pan leaves fit mode. Both pan rows read the wheel's dy, so half a notch moves the view
      // 25 points along the row's axis.
      view.fit = false;
      view.pan_x += wheel.dy * wheel_points_per_notch;
      break;
    case WheelRow::vertical:
      view.fit = false;
      view.pan_y += wheel.dy * wheel_points_per_notch;
      break;
  }
  // Later events of the same frame map through this rectangle, so it has to follow the view at
  // once.
  road.placement.image = image_rect_of(view, road.placement.canvas, road.placement.document);
}

void route_button(CanvasRoad& road, const RoutingFrame& frame, const ui::PointerButtonEvent& button) {
  CanvasInputState& input = road.input;
  const ViewPoint p{button.x, button.y};
  const std::uint8_t code = button_code(button.button);
  const HoldGestures holds = button.pressed ? press_holds(frame, button) : frame.holds;
  if (button.pressed && adjusts_brush(holds, button.button) && may_start(road, frame, p)) {
    input.brush_adjust = BrushAdjustState{};
    // If the adjust drag does not begin, the press goes on as an ordinary one.
    if (begin_brush_adjust(road, code, p, frame.control_height)) return;
  }
  // A right click ends a selection being drawn, and nothing else.
  if (button.button == ui::PointerButton::secondary) {
    if (button.pressed && input.selection_shape) end_canvas_contact(road);
    return;
  }
  if (code != primary_code && code != middle_code) return;
  // A mouse contact belongs to the button that began it: with the primary button (0) down, a
  // middle press or release (2) is ignored.
  if (input.contact && input.contact_button != no_contact_button && input.contact_button != code) return;
  const bool middle = code == middle_code;
  if (button.pressed) {
    if (!may_start(road, frame, p)) return;
    // A mouse press does not inherit the eraser end the pen last showed.
    input.pen_eraser = false;
    input.brush_adjust = BrushAdjustState{};
    canvas_press(road, PressInput{p, 1.0f, frame.time, false, holds, middle, button.modifiers});
  } else if (!canvas_release(road, p, 1.0f, frame.time, false, button.modifiers.shift)) {
    if (input.contact) finish_untaken_release(road, p, frame.time, false);
  }
}

}  // namespace

void route_pointer_events(CanvasRoad& road, const RoutingFrame& frame, CanvasView& view,
                          std::span<const ui::InputEvent> events) {
  CanvasInputState& input = road.input;
  if (input.pen_contact) return;
  for (const ui::InputEvent& event : events) {
    if (brush_adjust_takes(road, event)) continue;
    if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
      const ViewPoint p{moved->x, moved->y};
      // Clearing the pen's point hands the cursor back to the mouse.
      input.pen_hover.reset();
      input.mouse_hover = p;
      canvas_drag(road, p, 1.0f, frame.time, false, frame.modifiers.shift);
    } else if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
      route_button(road, frame, *button);
    } else if (std::holds_alternative<ui::PointerGone>(event)) {
      // A shape or a movement being dragged ends when the pointer leaves;
      // an open polygon waits for its next click.
      const bool shape = input.selection_shape && !polygon_gesture_open(input);
      if (shape || input.movement) end_canvas_contact(road);
    } else if (const auto* wheel = std::get_if<ui::WheelEvent>(&event)) {
      route_wheel(road, frame, view, *wheel);
    } else if (const auto* focus = std::get_if<ui::FocusEvent>(&event)) {
      // The release may go to another window, so the contact ends here.
      if (!focus->focused) end_canvas_contact(road);
    }
  }
}

}  // namespace tavelu::desktop
