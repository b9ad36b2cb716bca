/*
 * Carries canvas drags from press to release: selection shapes, movement, gradients and the brush
 * size drag. A press stores a gesture in road.input, drags update it there, and the release takes
 * it out and turns it into an action sent through the road's runner. Gestures remember the
 * document identity and revision of their press, so a change underneath can be noticed before
 * anything is sent. The keep functions do the same check while a drag is still open. Refusals the
 * user should see go to road.status.
 */
#include "desktop/canvas/gestures/canvas_gestures.h"

#include <cmath>

#include "application/movement/movement_actions.h"
#include "application/session/canvas_state_sources.h"
#include "application/session/painting_session.h"
#include "common/action_error.h"
#include "common/text_key.h"
#include "desktop/canvas/click_tools.h"
#include "engine/contact/paint_admission.h"
#include "engine/edits/layer_selection.h"
#include "engine/selection/selection_bounds.h"
#include "engine/transform/movement_checks.h"

namespace tavelu::desktop {

namespace {

SelectionShapeKind shape_kind(PaintingMode mode) {
  switch (mode) {
    case PaintingMode::selection_ellipse: return SelectionShapeKind::ellipse;
    case PaintingMode::selection_lasso: return SelectionShapeKind::lasso;
    case PaintingMode::selection_polygon: return SelectionShapeKind::polygon;
    // Modes without a shape of their own fall back to the rectangle.
    default: return SelectionShapeKind::rectangle;
  }
}

engine::TargetRequest target_request(configuration::MovementTarget target) {
  switch (target) {
    case configuration::MovementTarget::layer: return engine::TargetRequest::layer;
    case configuration::MovementTarget::selection: return engine::TargetRequest::selection;
    case configuration::MovementTarget::selection_mask: return engine::TargetRequest::selection_mask;
    // The automatic choice has no request of its own and leaves the decision to
    // resolve_paint_target through default_target.
    case configuration::MovementTarget::auto_target: break;
  }
  return engine::TargetRequest::default_target;
}

Result<engine::ResolvedPaintTarget, ActionError> movement_paint_target(const application::PaintingSession& session) {
  const configuration::MovementPreferences options = application::current_movement_options(session);
  return engine::resolve_paint_target(session.document, target_request(options.target), false, 0);
}

bool has_raster_masks(const engine::Document& document) { return !document.masks.state.items.empty(); }

std::optional<std::uint64_t> active_layer_id(const application::PaintingSession& session) {
  const engine::LayerStack& layers = session.document.layers;
  // The active index can lie outside the records, as it does with an empty stack; that reads as no
  // active layer.
  if (layers.active >= layers.records.size()) return std::nullopt;
  return layers.records[layers.active].id;
}

bool painting_tool(std::uint8_t tool) {
  return tool == static_cast<std::uint8_t>(engine::ToolKind::brush) ||
         tool == static_cast<std::uint8_t>(engine::ToolKind::eraser);
}

// The brush copy's size, or the session's where the road has no copy.
BrushAdjustValues brush_copy_size(const CanvasRoad& road) {
  if (road.brush_size) return road.brush_size();
  return BrushAdjustValues{road.session.parameters.radius, road.session.parameters.hardness};
}

bool run(CanvasRoad& road, std::string_view action, json::Value args, std::optional<std::uint64_t> revision) {
  // A road without a runner reports false like a refused action, so callers skip whatever should
  // follow a success.
  return road.run_action && road.run_action(action, std::move(args), revision);
}

}  // namespace

void press_selection_shape(CanvasRoad& road, const PressInput& press, ViewPoint position) {
  CanvasInputState& input = road.input;
  // An open polygon takes the press as its next click. Any other press falls through and starts a
  // new gesture in place of the stored one.
  if (input.painting_mode == PaintingMode::selection_polygon && input.selection_shape &&
      input.selection_shape->kind == SelectionShapeKind::polygon) {
    input.contact = true;
    switch (polygon_click(*input.selection_shape, position, press.time, road.placement.zoom)) {
      case PolygonClick::added: return;
      // The refused point leaves the polygon open, so it can still be closed.
      case PolygonClick::refused: road.status = tr_key("Polygon selection is limited to 4096 points"); return;
      case PolygonClick::closes: finish_selection_shape(road); return;
    }
  }
  SelectionGestureStart start;
  start.position = position;
  // The combine mode is settled at the press; changing Shift or Alt later in the drag does not
  // alter it.
  start.mode = selection_combine_mode(press.modifiers, input.selection_mode);
  start.document_identity = road.session.document.identity;
  // finish_selection_shape and keep_selection_gesture compare this identity and revision with the
  // live ones.
  start.revision = road.session.revision;
  start.time = press.time;
  start.shift = press.modifiers.shift;
  start.kind = shape_kind(input.painting_mode);
  input.selection_shape = start_selection_gesture(start);
  input.contact = true;
}

void finish_selection_shape(CanvasRoad& road) {
  CanvasInputState& input = road.input;
  if (!input.selection_shape) return;
  // The gesture is taken out and the contact cleared before the action runs, so the input state is
  // already free if the runner looks at it.
  SelectionGesture gesture = std::move(*input.selection_shape);
  input.selection_shape.reset();
  input.contact = false;
  // Copied first, because the gesture is moved away in the next statement and the runner call
  // still needs its revision.
  const std::uint64_t revision = gesture.revision;
  std::optional<SelectionGestureAction> sent =
      finish_selection_gesture(std::move(gesture), road.session.document.identity, road.session.revision);
  if (!sent) return;
  // A plain click deselects through the runner without a revision check.
  const bool shape = sent->action == "selection.shape";
  run(road, sent->action, std::move(sent->args), shape ? std::optional<std::uint64_t>(revision) : std::nullopt);
}

bool polygon_gesture_open(const CanvasInputState& input) {
  return input.selection_shape && input.selection_shape->kind == SelectionShapeKind::polygon;
}

void keep_selection_gesture(CanvasRoad& road) {
  // This refers to the stored gesture itself, so it must not be read after end_canvas_contact,
  // which works on the same input state.
  const std::optional<SelectionGesture>& gesture = road.input.selection_shape;
  if (!gesture) return;
  if (gesture->document_identity != road.session.document.identity || gesture->revision != road.session.revision ||
      road.around.locked)
    end_canvas_contact(road);
}

// Three outcomes: an error, an empty optional when there is no linked set to move, or the ids of
// the set. The empty case covers targets other than layer pixels and layers linked to nothing
// else: one id gives none, three ids give all three.
Result<std::optional<std::vector<std::uint64_t>>, ActionError> resolve_movement_targets(
    const application::PaintingSession& session) {
  auto target = movement_paint_target(session);
  if (!target.ok()) return fail(target.error());
  if (target.value().kind != engine::ResolvedPaintTarget::Kind::layer_pixels) return std::optional<std::vector<std::uint64_t>>();
  auto linked = engine::linked_layer_ids(session.document.layers.records, target.value().layer_id);
  if (!linked.ok()) return fail(make_action_error("layer_links", linked.error()));
  if (linked.value().size() < 2) return std::optional<std::vector<std::uint64_t>>();
  return std::optional<std::vector<std::uint64_t>>(std::move(linked.value()));
}

// Says whether a press belongs to begin_canvas_movement. Middle button and held pan or zoom keys
// go first, so navigation wins over moving.
bool press_starts_movement(const application::PaintingSession& session, const HoldGestures& holds, bool middle) {
  if (middle || holds.pan || holds.zoom || holds.zoom_out) return false;
  if (has_raster_masks(session.document)) return true;
  auto linked = resolve_movement_targets(session);
  // A failed lookup also answers yes, so that begin_canvas_movement runs, meets the same error and
  // shows it in the status.
  return !linked.ok() || linked.value().has_value();
}

bool begin_canvas_movement(CanvasRoad& road, ViewPoint position) {
  const engine::Document& document = road.session.document;
  auto linked = resolve_movement_targets(road.session);
  if (!linked.ok()) {
    road.status = action_error_text(linked.error());
    return false;
  }
  // A move with neither linked layers nor masks ends the current contact before the checks that
  // follow, so a refusal further down does not bring that contact back.
  if (!linked.value() && !has_raster_masks(document)) end_canvas_contact(road);
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    road.status = tr_key("Invalid movement position");
    return false;
  }
  // What canvas.move would refuse at the release is refused at the press.
  if (linked.value()) {
    auto admitted = application::check_layer_set_move_admission(road.session, *linked.value());
    if (!admitted.ok()) {
      road.status = action_error_text(admitted.error());
      return false;
    }
  }
  // Resolved again because resolve_movement_targets hands back layer ids only, and the kind of
  // target and its mask id are needed below.
  auto target = movement_paint_target(road.session);
  if (!target.ok()) {
    road.status = action_error_text(target.error());
    return false;
  }
  if (has_raster_masks(document)) {
    if (auto admitted = application::check_target_move_admission(road.session, target.value()); !admitted.ok()) {
      road.status = action_error_text(admitted.error());
      return false;
    }
  }
  // Built on the side and stored at the very end, so a refusal on the way leaves no half-filled
  // movement in the input state.
  CanvasMovement movement;
  // The list is moved out here; later code has to ask movement.linked_layers, not linked.
  movement.linked_layers = std::move(linked.value());
  movement.document_identity = document.identity;
  movement.revision = road.session.revision;
  movement.start = position;
  // The whole document is the default box; the selection cases below replace it with their own.
  movement.bounds = MovementBounds{0, 0, document.width, document.height};
  movement.owner_movement = movement.linked_layers.has_value() || has_raster_masks(document);
  using Kind = engine::ResolvedPaintTarget::Kind;
  switch (target.value().kind) {
    case Kind::layer_pixels: movement.target = "layer"; break;
    // A mask is named by its id and leaves the target text as it was.
    case Kind::raster_mask: movement.mask_id = target.value().mask_id; break;
    case Kind::layer_selection:
    case Kind::selection_mask: {
      const bool pixels = target.value().kind == Kind::layer_selection;
      movement.target = pixels ? "selection" : "selection_mask";
      // The selected pixels also need the active layer visible.
      auto bounds = engine::resolve_movement_source_region(
          document, pixels ? engine::MovementTarget::selection : engine::MovementTarget::selection_mask);
      if (!bounds.ok()) {
        road.status = "movement: " + bounds.error();
        return false;
      }
      const engine::SourceBounds& box = bounds.value();
      // Edges become a corner and a size: x0 = 10 and x1 = 30 give x 10 and width 20.
      movement.bounds = MovementBounds{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
      break;
    }
  }
  // Clearing has to come before the store, because it works on the same input state that receives
  // the new movement.
  clear_canvas_gestures(road.input, road.session);
  road.input.movement = std::move(movement);
  road.input.contact = true;
  return true;
}

void finish_canvas_movement(CanvasRoad& road) {
  CanvasInputState& input = road.input;
  if (!input.movement) return;
  CanvasMovement movement = std::move(*input.movement);
  input.movement.reset();
  input.contact = false;
  // With a press at revision 7 and a document now at 8 the start point and bounds describe an
  // older state, so the move is dropped with a message. The same revision also goes to the runner
  // below.
  if (movement.document_identity != road.session.document.identity || movement.revision != road.session.revision) {
    road.status = tr_key("Document changed; movement cancelled");
    return;
  }
  std::optional<json::Value> args = movement_arguments(movement);
  // The gesture is closed by now, so a drag that yields no arguments simply ends without a
  // message.
  if (!args) return;
  // Syncing from the session follows a successful move alone; a refused one leaves the copies as
  // they are.
  if (run(road, "canvas.move", std::move(*args), movement.revision) && road.sync_from_session) road.sync_from_session();
}

// Taken once at the press and once at the release, so gradient_arguments can compare document,
// active layer and revision.
GradientContext live_gradient_context(const application::PaintingSession& session) {
  return GradientContext{session.document.identity, active_layer_id(session), session.revision};
}

void begin_gradient_drag(CanvasRoad& road, ViewPoint position) {
  GradientDrag& drag = road.input.gradient;
  drag.active = true;
  drag.start = position;
  drag.end = position;
  drag.context = live_gradient_context(road.session);
  road.input.contact = true;
}

void finish_gradient_drag(CanvasRoad& road) {
  // Copied before the reset, so the drag is closed on each path out of here, including the one
  // where the road supplies no colours.
  GradientDrag drag = road.input.gradient;
  road.input.gradient = GradientDrag{};
  road.input.contact = false;
  if (!road.gradient) return;
  const GradientContext live = live_gradient_context(road.session);
  // Colours and options are fetched at the release, so changes made to them during the drag count.
  const GradientRoad colours = road.gradient();
  std::optional<json::Value> args = gradient_arguments(drag, live, colours.colours, colours.options);
  if (!args) return;
  // Sent without a revision: the comparison of the two contexts has been left to
  // gradient_arguments. The colours are remembered only once the action has succeeded.
  if (run(road, "layer.gradient", std::move(*args), std::nullopt) && colours.remember) colours.remember();
}

// Passes the new position to the open gesture, in document coordinates, and returns false when
// there is none. If several were open, the selection shape would come first, then the movement,
// then the gradient.
bool drag_canvas_gesture(CanvasRoad& road, ViewPoint screen, bool shift) {
  CanvasInputState& input = road.input;
  const ViewPoint position = canvas_to_document(road.placement, screen);
  if (input.selection_shape) {
    update_selection_gesture(*input.selection_shape, position, shift, road.placement.zoom);
    return true;
  }
  if (input.movement) {
    drag_canvas_movement(*input.movement, position, shift);
    return true;
  }
  if (input.gradient.active) {
    update_gradient_drag(input.gradient, position, shift);
    return true;
  }
  return false;
}

bool release_canvas_gesture(CanvasRoad& road, ViewPoint screen, bool shift) {
  CanvasInputState& input = road.input;
  // The release position is applied as a last drag step, so the finished shape or move ends where
  // the pointer was let go. False means no gesture was open and the release belongs to someone
  // else.
  if (!drag_canvas_gesture(road, screen, shift)) return false;
  if (input.selection_shape) {
    // A polygon stays open until its closing click.
    if (input.selection_shape->kind != SelectionShapeKind::polygon) finish_selection_shape(road);
    return true;
  }
  if (input.movement) {
    finish_canvas_movement(road);
    return true;
  }
  // Reached with an active gradient alone, since the drag step returned true and the other two
  // were ruled out above.
  finish_gradient_drag(road);
  return true;
}

// The result tells whether the press is taken, not whether a drag began. False leaves it to other
// handling, when the mode or tool is not a painting one or the canvas is locked; true without a
// drag swallows a press that comes at a bad moment, such as during another contact or without
// focus.
bool begin_brush_adjust(CanvasRoad& road, std::uint8_t button, ViewPoint screen, float scale) {
  CanvasInputState& input = road.input;
  if (input.painting_mode != PaintingMode::brush || !painting_tool(input.tool_copy) || road.around.locked)
    return false;
  // The pen's own press may arrive with pen_contact set; a press with a button while the pen is
  // down may not start a drag.
  const bool pen_contact_elsewhere = button != no_contact_button && input.pen_contact;
  if (input.contact || pen_contact_elsewhere || !std::isfinite(screen.x) || !std::isfinite(screen.y) ||
      !road.around.focused)
    return true;
  if (button != no_contact_button) input.mouse_hover.reset();
  BrushAdjustState& adjust = input.brush_adjust;
  adjust.document_identity = road.session.document.identity;
  adjust.revision = road.session.revision;
  // Kept in screen coordinates, unlike the other gestures, because the drag is measured in scaled
  // screen distance.
  adjust.anchor = screen;
  adjust.start = brush_copy_size(road);
  adjust.live = adjust.start;
  // Used as a divisor in brush_adjust_values, so zero and negative scales are raised to 1. A scale
  // of 2 needs twice the drag for the same change.
  adjust.scale = std::max(scale, 1.0f);
  adjust.viewport = road.around.viewport;
  adjust.button = button;
  // On a busy canvas the drag begins as ended: it holds the gesture until it is finished or
  // dropped, but changes no value and sends nothing.
  adjust.phase = canvas_idle_for_brush_adjust(road) ? BrushAdjustPhase::live : BrushAdjustPhase::ended;
  return true;
}

// Shared by the start, the upkeep and the finish of a brush drag. That drag does not set
// input.contact itself, so the test stays true through its own course and fails when some other
// gesture, held key or painting contact steps in.
bool canvas_idle_for_brush_adjust(const CanvasRoad& road) {
  const CanvasSurroundings& around = road.around;
  const CanvasInputState& input = road.input;
  return !around.locked && input.painting_mode == PaintingMode::brush && painting_tool(input.tool_copy) &&
         !around.held && !around.free_transform_open && !around.liquify_open && !input.selection_shape &&
         !input.movement && !input.gradient.active && !input.contact && !input.pen_contact &&
         road.session.contact.idle();
}

void update_brush_adjust(CanvasRoad& road, ViewPoint screen) {
  BrushAdjustState& adjust = road.input.brush_adjust;
  if (adjust.phase != BrushAdjustPhase::live) return;
  // Computed anew from the start values and the anchor, so dragging back to the anchor brings the
  // start values back.
  adjust.live = brush_adjust_values(adjust.start, adjust.anchor, screen, adjust.scale);
}

void keep_brush_adjust(CanvasRoad& road) {
  BrushAdjustState& adjust = road.input.brush_adjust;
  if (adjust.phase == BrushAdjustPhase::none) return;
  // Losing the window, the focus or the unlocked canvas drops the drag completely. The changes
  // tested below merely end it, so the state stays occupied until the release.
  if (adjust.viewport != road.around.viewport || !road.around.focused || road.around.locked) {
    adjust = BrushAdjustState{};
    return;
  }
  if (adjust.phase == BrushAdjustPhase::live &&
      (!canvas_idle_for_brush_adjust(road) || adjust.document_identity != road.session.document.identity ||
       adjust.revision != road.session.revision || brush_copy_size(road) != adjust.start))
    adjust.phase = BrushAdjustPhase::ended;
}

void finish_brush_adjust(CanvasRoad& road, ViewPoint screen) {
  BrushAdjustState adjust = road.input.brush_adjust;
  // Reset before the checks, so a release leaves no drag behind whether or not its values are
  // sent.
  road.input.brush_adjust = BrushAdjustState{};
  // The conditions of keep_brush_adjust are tested again, because the document, the brush or
  // another gesture may have changed since it last ran.
  if (adjust.phase != BrushAdjustPhase::live || !std::isfinite(screen.x) || !std::isfinite(screen.y) ||
      !canvas_idle_for_brush_adjust(road) || adjust.document_identity != road.session.document.identity ||
      adjust.revision != road.session.revision || brush_copy_size(road) != adjust.start)
    return;
  std::optional<json::Value> args =
      brush_adjust_arguments(adjust.start, brush_adjust_values(adjust.start, adjust.anchor, screen, adjust.scale));
  if (!args) return;
  // The revision of the press goes along with the action, and the session is read back only after
  // it succeeded.
  if (run(road, "brush.set", std::move(*args), adjust.revision) && road.sync_from_session) road.sync_from_session();
}

}  // namespace tavelu::desktop
