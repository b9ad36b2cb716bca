/*
 * Carries pointer samples from the canvas to the painting session or to a canvas gesture.
 * canvas_press chooses the road by held keys and painting mode; canvas_drag and canvas_release
 * offer each sample to the gesture first and then to the session's contact. Session samples pass
 * through the straight-line constraint in document coordinates. The flags in CanvasInputState
 * mirror the session's last result, so code that changes the contact must refresh them with sync
 * or clear_canvas_gestures.
 */
#include "desktop/canvas/canvas_input.h"

#include <tavelu/tool_host.h>

#include <algorithm>
#include <cmath>

#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "common/action_error.h"
#include "desktop/canvas/click_tools.h"
#include "desktop/canvas/gestures/canvas_gestures.h"

namespace tavelu::desktop {

namespace {

constexpr std::uint32_t stroke_bit = TAVELU_RESULT_PAINTING;
constexpr std::uint32_t pointer_bit = TAVELU_RESULT_HAND;
// After a result with one of these bits a drag copies the session's state back through sync.
constexpr std::uint32_t reread_bits = TAVELU_RESULT_COLOR_PICKED | TAVELU_RESULT_VIEW_CHANGED;
// Selection clicks clamp their position first.
constexpr float selection_low = -4096.0f;
constexpr float selection_high = 8192.0f;

// Zero when there is no slot, so each bit test on the result fails.
std::uint32_t contact_flags(const application::PaintingSession& session) {
  return session.contact.slot ? session.contact.slot->last_flags : 0;
}

// Being active is not enough: the last result must also report painting or a hand drag, or
// canvas_drag sends no further samples.
bool contact_holds(const application::PaintingSession& session) {
  return session.contact.active() && (contact_flags(session) & (stroke_bit | pointer_bit)) != 0;
}

// x and y are in document coordinates, view_x and view_y on the screen. A straight-line constraint
// moves only the first pair, so the two need not map onto each other.
application::Pointer sample_at(application::PointerPhase phase, ViewPoint document, ViewPoint screen, float pressure,
                               std::uint32_t time, bool pen, bool eraser) {
  application::Pointer p;
  p.phase = phase;
  p.x = document.x;
  p.y = document.y;
  p.pressure = pressure;
  p.time = time;
  p.pen = pen;
  p.eraser = eraser;
  p.view_x = screen.x;
  p.view_y = screen.y;
  return p;
}

void sync(CanvasRoad& road) {
  road.input.tool_copy = static_cast<std::uint8_t>(road.session.tool_kind);
  road.input.stroke = (contact_flags(road.session) & stroke_bit) != 0;
  if (road.sync_from_session) road.sync_from_session();
}

// The far edges are outside: in a document 100 wide, x = 0 counts and x = 100 does not.
bool in_document(ViewPoint p, const CanvasPlacement& placement) {
  return p.x >= 0.0f && p.x < placement.document.width && p.y >= 0.0f && p.y < placement.document.height;
}

// An absent entry and one that is not a boolean both give none, which leaves the default to the
// caller.
std::optional<bool> state_flag(const application::PaintingSession& session, std::string_view key) {
  const auto found = session.state_entries.find(key);
  if (found == session.state_entries.end() || !found->second.is_boolean()) return std::nullopt;
  return found->second.get<bool>();
}

bool paints_layer_pixels(const application::PaintingSession& session) {
  return session.document.masks.state.target.kind == engine::PaintTarget::Kind::kLayerPixels;
}

// Opens a session contact and copies its outcome into the input state. On failure the error text
// goes to the status and false is returned, with the earlier gestures already cleared.
bool start_session_contact(CanvasRoad& road, const PressInput& press, ViewPoint position,
                           std::optional<engine::ToolKind> override) {
  CanvasInputState& input = road.input;
  reset_pointer_contact(road);
  // The eraser field is also set by the zoom-out holds here; later samples of the contact carry
  // only pen_eraser.
  application::Pointer down = sample_at(application::PointerPhase::down, position, press.screen, press.pressure,
                                        press.time, press.pen,
                                        press.holds.zoom_out || press.holds.tool_zoom_out || input.pen_eraser);
  down.tool_override = override;
  if (Status sent = application::handle_pointer_event(road.session, down, true, true); !sent.ok()) {
    road.status = action_error_text(sent.error());
    return false;
  }
  input.contact = contact_holds(road.session);
  // 2 stands for the middle button and 0 for a press without it. A pen keeps no_contact_button
  // from the reset above.
  if (!press.pen && input.contact) input.contact_button = press.middle ? 2 : 0;
  sync(road);
  const bool painting_tool = input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::brush) ||
                             input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::eraser);
  if (input.stroke && press.holds.straight_stroke && (!override || *override == engine::ToolKind::eraser) &&
      painting_tool) {
    // The dead zone is 3 screen units turned into document units, but at most 3, and is stored
    // squared to match the squared distance it is compared with. Zoom 2 gives 1.5, stored as 2.25;
    // zoom 0.5 would give 6 and is held to 3, stored as 9.
    const float side = std::min(3.0f / road.placement.zoom, 3.0f);
    input.straight = StraightLine{StraightLine::State::anchored, position, {}, side * side, position};
  }
  // A held erase is chosen while tool_copy says brush, so the contact's effective tool is asked as
  // well; an erasing stroke must not add to the recent colours.
  const bool erases =
      road.session.contact.slot && road.session.contact.slot->effective_tool == engine::ToolKind::eraser;
  if (input.stroke && input.tool_copy == static_cast<std::uint8_t>(engine::ToolKind::brush) && !erases &&
      paints_layer_pixels(road.session) && road.foreground)
    push_recent_color(input.recent, road.foreground());
  input.pointer = (contact_flags(road.session) & pointer_bit) != 0 && road.session.contact.active();
  input.last_screen = press.screen;
  input.last_pressure = press.pressure;
  return true;
}

// The contact flag is set before the bounds test, so a press beside the document still counts as
// held until its release, though no action runs.
void wand_click(CanvasRoad& road, const PressInput& press, ViewPoint position) {
  road.input.contact = true;
  if (!in_document(position, road.placement)) return;
  const json::Value args =
      wand_arguments(position, selection_combine_mode(press.modifiers, road.input.selection_mode),
                     application::current_selection_options(road.session),
                     application::painting_reference_layer_id(road.session));
  if (road.run_action) road.run_action("selection.wand", args, std::nullopt);
}

// The colour joins the recent ones only after run_action reports success, so a refused fill leaves
// that list alone.
void fill_click(CanvasRoad& road, ViewPoint position) {
  FillClick click;
  click.position = position;
  click.color = road.session.parameters.color;
  click.opacity = road.opacity ? road.opacity() : road.session.parameters.opacity;
  click.options = application::read_fill_options_from_value(road.session);
  click.reference_layer = application::painting_reference_layer_id(road.session);
  click.behind = state_flag(road.session, "fill.behind").value_or(false);
  click.follow_ends = state_flag(road.session, "fill.follow_ends").value_or(false);
  if (road.run_action && road.run_action("layer.fill", fill_arguments(click), std::nullopt) && road.foreground)
    push_recent_color(road.input.recent, road.foreground());
}

}  // namespace

ViewPoint canvas_to_document(const CanvasPlacement& placement, ViewPoint screen) {
  return screen_to_document(screen, placement.image, placement.zoom, placement.document, placement.mirror);
}

// Projects a point onto a line through the anchor. The first sample that leaves the dead zone
// picks the direction and locks it; later samples only slide along that line, however far they
// stray.
ViewPoint constrain_to_line(StraightLine& line, ViewPoint position, bool dead_zone) {
  if (line.state == StraightLine::State::off) return position;
  const float dx = position.x - line.anchor.x;
  const float dy = position.y - line.anchor.y;
  if (line.state == StraightLine::State::anchored) {
    // Within the dead zone the anchor is returned and no direction is chosen yet. A release passes
    // false, so even a very short line gets its direction.
    if (dead_zone && line.dead_zone > dx * dx + dy * dy) return line.anchor;
    // The tangent of 22.5 degrees splits the plane evenly between horizontal, vertical and the two
    // diagonals. An offset of (10, 3) locks to horizontal because 4.14 >= 3; (10, 6) fails both
    // tests and locks to a diagonal, and (10, -6) to the opposite one.
    constexpr float tan_22_5 = 0.41421354f;
    if (tan_22_5 * std::fabs(dx) >= std::fabs(dy))
      line.direction = {1.0f, 0.0f};
    else if (tan_22_5 * std::fabs(dy) >= std::fabs(dx))
      line.direction = {0.0f, 1.0f};
    else
      line.direction = {1.0f, dx * dy < 0.0f ? -1.0f : 1.0f};
    line.state = StraightLine::State::locked;
  }
  const ViewPoint d = line.direction;
  // Dividing by the squared length lets the diagonals stay unnormalised. For offset (10, 6) and
  // direction (1, 1), t is 16 / 2 = 8 and the point lies at (8, 8) from the anchor.
  const float t = (dx * d.x + dy * d.y) / (d.x * d.x + d.y * d.y);
  line.last = ViewPoint{line.anchor.x + t * d.x, line.anchor.y + t * d.y};
  return line.last;
}

ViewPoint canvas_point_with_line_constraint(CanvasRoad& road, ViewPoint screen, bool dead_zone) {
  return constrain_to_line(road.input.straight, canvas_to_document(road.placement, screen), dead_zone);
}

std::uint32_t mouse_time_ms(double frame_seconds) {
  const double ms = frame_seconds * 1000.0;
  // Written as a negation so that NaN gives 0 too. The upper limit is tested before the cast
  // because converting a double beyond the integer's range is undefined; 1.5 seconds gives 1500.
  if (!(ms > 0.0)) return 0;
  if (ms >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(ms);
}

// The first match wins, so pan beats pick and pick beats zoom. None means the session's own tool
// is used.
std::optional<engine::ToolKind> press_tool_override(const HoldGestures& holds, bool middle, PaintingMode mode,
                                                    std::uint8_t tool_copy) {
  if (middle || holds.pan) return engine::ToolKind::hand;
  const bool colour_mode = mode == PaintingMode::brush || mode == PaintingMode::fill || mode == PaintingMode::gradient;
  if (holds.pick && colour_mode) return engine::ToolKind::picker;
  if (holds.zoom || holds.zoom_out) return engine::ToolKind::zoom;
  // Erase replaces only the brush; with another tool selected the press keeps that tool.
  if (holds.erase && mode == PaintingMode::brush) {
    if (tool_copy == static_cast<std::uint8_t>(engine::ToolKind::brush)) return engine::ToolKind::eraser;
    return std::nullopt;
  }
  return std::nullopt;
}

// Routes a press to a movement, a session contact or a click tool. False comes only from a
// movement or contact that did not start; the switch returns true even for a fill outside the
// document.
bool canvas_press(CanvasRoad& road, const PressInput& press) {
  CanvasInputState& input = road.input;
  if (input.painting_mode == PaintingMode::move && press_starts_movement(road.session, press.holds, press.middle))
    return begin_canvas_movement(road, canvas_to_document(road.placement, press.screen));
  // The session acts on the brush and view the painter sees now, edited
  // earlier in this frame or not.
  if (road.push_copies) road.push_copies();
  const std::optional<engine::ToolKind> override =
      press_tool_override(press.holds, press.middle, input.painting_mode, input.tool_copy);
  ViewPoint position = canvas_to_document(road.placement, press.screen);
  // Depends on the order of PaintingMode: each mode declared after gradient is treated as
  // selection or move.
  const bool selection_or_move = input.painting_mode > PaintingMode::gradient;
  if (selection_or_move) input.last_pressure = press.pressure;
  // An override goes to the session whatever the mode, so a held pan in fill mode drags the view
  // instead of filling.
  if (override || input.painting_mode == PaintingMode::brush)
    return start_session_contact(road, press, position, override);
  switch (input.painting_mode) {
    case PaintingMode::selection_wand:
      position.x = std::clamp(position.x, selection_low, selection_high);
      position.y = std::clamp(position.y, selection_low, selection_high);
      wand_click(road, press, position);
      return true;
    case PaintingMode::fill:
      if (in_document(position, road.placement)) fill_click(road, position);
      return true;
    case PaintingMode::gradient:
      if (in_document(position, road.placement)) begin_gradient_drag(road, position);
      return true;
    case PaintingMode::move:
      begin_canvas_movement(road, position);
      return true;
    default:
      press_selection_shape(road, press, clamp_selection_point(position));
      return true;
  }
}

// A sample the gesture takes does not reach the session. Without a gesture, the session gets it
// only while its contact still reports painting or a hand drag.
void canvas_drag(CanvasRoad& road, ViewPoint screen, float pressure, std::uint32_t time, bool pen, bool shift) {
  CanvasInputState& input = road.input;
  if (input.contact && drag_canvas_gesture(road, screen, shift)) return;
  if (!input.contact || !contact_holds(road.session)) return;
  const ViewPoint position = canvas_point_with_line_constraint(road, screen);
  const application::Pointer move =
      sample_at(application::PointerPhase::move, position, screen, pressure, time, pen, input.pen_eraser);
  Status sent = application::handle_pointer_event(road.session, move,
                                                  application::contact_end_is_journalled(road.session), false);
  if (!sent.ok()) {
    // After an error the gestures are dropped only if the session kept neither an active contact
    // nor a recording; otherwise they stay for the samples that follow.
    if (!road.session.contact.active() && !road.session.contact.recording) {
      clear_canvas_gestures(input, road.session);
      input.pen_contact = false;
      sync(road);
    }
    road.status = action_error_text(sent.error());
  } else {
    const bool active = road.session.contact.active();
    input.stroke = (contact_flags(road.session) & stroke_bit) != 0;
    // The stroke flag is refreshed for each accepted sample, the full copy only when the contact
    // ended or a colour or the view changed.
    if (!active || (contact_flags(road.session) & reread_bits) != 0) sync(road);
    input.pointer = active && (contact_flags(road.session) & pointer_bit) != 0;
    input.last_screen = screen;
    input.last_pressure = pressure;
  }
  // A pan or zoom the contact made places the document at once, for what
  // the frame routes after this sample.
  if (road.view) {
    const CanvasView view = road.view();
    road.placement.image = image_rect_of(view, road.placement.canvas, road.placement.document);
    road.placement.zoom = view.zoom;
  }
}

// Returns true when a gesture or contact took the release. Unlike a drag it does not ask what the
// last flags report, so an active contact that neither paints nor pans is ended as well.
bool canvas_release(CanvasRoad& road, ViewPoint screen, float pressure, std::uint32_t time, bool pen, bool shift) {
  CanvasInputState& input = road.input;
  if (input.contact && release_canvas_gesture(road, screen, shift)) return true;
  if (!input.contact || !road.session.contact.active()) return false;
  const ViewPoint position = canvas_point_with_line_constraint(road, screen, false);
  const application::Pointer up =
      sample_at(application::PointerPhase::up, position, screen, pressure, time, pen, input.pen_eraser);
  Status sent;
  if (application::validate_pointer_sample(up).ok()) {
    sent = application::handle_pointer_event(road.session, up, true, true);
  } else {
    // The stroke ends at its last valid sample instead of being lost.
    application::Pointer last = road.session.contact.slot->last_sample;
    // Only the phase changes; position, pressure and time remain those of the earlier sample.
    last.phase = application::PointerPhase::up;
    sent = application::handle_pointer_event(road.session, last,
                                             application::contact_end_is_journalled(road.session), true);
  }
  if (!sent.ok()) road.status = action_error_text(sent.error());
  // Done after a failed end too, so the canvas does not go on holding a contact whose button or
  // pen is already up.
  clear_canvas_gestures(input, road.session);
  sync(road);
  return true;
}

// Drops the result of finishing the contact, so unlike end_canvas_contact it puts no error in the
// status.
void reset_pointer_contact(CanvasRoad& road) {
  if (road.session.contact.active())
    (void)application::finish_active_contact(road.session, application::contact_end_is_journalled(road.session));
  clear_canvas_gestures(road.input, road.session);
}

// The stroke flag is read from the session instead of being set to false, because the session's
// contact is left as it is and may still be painting. pen_contact and brush_adjust are not reset
// here.
void clear_canvas_gestures(CanvasInputState& input, const application::PaintingSession& session) {
  input.stroke = (contact_flags(session) & stroke_bit) != 0;
  input.pointer = false;
  input.contact = false;
  input.contact_button = no_contact_button;
  input.straight = StraightLine{};
  input.selection_shape.reset();
  input.movement.reset();
  input.gradient = GradientDrag{};
}

void end_canvas_contact(CanvasRoad& road) {
  // While such a movement runs only the gestures are cleared, and the session's contact is not
  // finished.
  if (owner_movement_runs(road.input)) {
    clear_canvas_gestures(road.input, road.session);
    return;
  }
  auto finished =
      application::finish_active_contact(road.session, application::contact_end_is_journalled(road.session));
  // A failed finish is reported and the session's state copied back, but the gestures are still
  // cleared below.
  if (!finished.ok()) {
    road.status = action_error_text(finished.error());
    sync(road);
  }
  clear_canvas_gestures(road.input, road.session);
}

}  // namespace tavelu::desktop
