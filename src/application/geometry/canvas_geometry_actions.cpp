/*
 * Plans and carries out changes of the canvas frame, and quarter turns of the active layer. The
 * frame handlers refuse during a contact, get a plan through run_canvas_geometry_action, give the
 * shared error code their own name and pass the plan's figures to the engine with the session's
 * kernels. The plan handler stops at the plan and reports it. Layer rotation uses no plan: it
 * checks the layer and then finishes the active contact instead of refusing because of it.
 */
#include "application/geometry/canvas_geometry_actions.h"

#include <utility>

#include "application/geometry/geometry_reports.h"
#include "application/geometry/geometry_session.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/contact/paint_admission.h"
#include "engine/geometry/geometry_changes.h"

namespace tavelu::application {

namespace {

using engine::CanvasGeometryOperation;

constexpr std::string_view canvas_geometry_code = "canvas_geometry";
constexpr std::string_view changing_geometry = "changing canvas geometry";

// canvas_size has no case of its own and reaches resize through the default, as would an operation
// added without a case.
CanvasGeometryOperation geometry_operation_of(Operation operation) {
  switch (operation) {
    case Operation::crop: return CanvasGeometryOperation::crop;
    case Operation::rotate_canvas_clockwise: return CanvasGeometryOperation::rotate_90_cw;
    case Operation::rotate_canvas_counterclockwise: return CanvasGeometryOperation::rotate_90_ccw;
    case Operation::rotate_canvas_half: return CanvasGeometryOperation::rotate_180;
    case Operation::flip_canvas_horizontal: return CanvasGeometryOperation::flip_horizontal;
    case Operation::flip_canvas_vertical: return CanvasGeometryOperation::flip_vertical;
    default: return CanvasGeometryOperation::resize;
  }
}

// The error under the operation's own code; a crop beyond the canvas keeps its own.
ActionError recoded(ActionError error, std::string_view code) {
  // Both frame handlers pass their planning errors through here, so "canvas_geometry" becomes
  // "canvas_size" or "geometry", while "invalid_crop" still tells the caller that the rectangle
  // was at fault.
  if (error.code != "invalid_crop") error.code = std::string(code);
  return error;
}

}  // namespace

Result<engine::CanvasGeometryPlan> check_canvas_geometry_request(const engine::Document& document,
                                                                 const json::Value& arguments) {
  auto parameters = engine::read_canvas_geometry_parameters(arguments);
  if (!parameters.ok()) return fail(make_action_error(canvas_geometry_code, std::move(parameters).error()));
  auto plan = engine::plan_canvas_geometry(document, *parameters);
  if (!plan.ok()) {
    engine::CanvasGeometryRefusal refusal = std::move(plan).error();
    return fail(make_action_error(refusal.crop_outside ? "invalid_crop" : canvas_geometry_code,
                                  std::move(refusal.message)));
  }
  return std::move(plan).value();
}

Result<engine::CanvasGeometryPlan> run_canvas_geometry_action(const engine::Document& document, Operation operation,
                                                              const json::Value& arguments) {
  // This check has to come before the key is written below, which needs an object. The key goes
  // into a copy, so the caller's arguments stay as they were sent.
  if (!arguments.is_object()) return fail(new_action_error(canvas_geometry_code, "Expected geometry arguments"));
  json::Value request = arguments;
  request["operation"] = engine::canvas_geometry_operation_name(geometry_operation_of(operation));
  return check_canvas_geometry_request(document, request);
}

Result<json::Value> handle_canvas_frame(PaintingSession& session, Operation operation, const json::Value& args) {
  TAVELU_TRY(refuse_during_contact(session, changing_geometry));
  auto plan = run_canvas_geometry_action(session.document, operation, args);
  if (!plan.ok()) return fail(recoded(std::move(plan).error(), "canvas_size"));
  // A plan that changes nothing skips the engine, yet the call still succeeds and answers with the
  // current canvas state.
  if (!plan->identity()) {
    // The hold must outlive the engine call, because its kernel pointers refer to tables of the
    // library it carries.
    const GeometryKernelsHold painting = geometry_kernels(session);
    auto changed = engine::reframe_document(painting.kernels, session.document, plan->width, plan->height,
                                            plan->offset_x, plan->offset_y);
    if (!changed.ok()) return fail(make_action_error("canvas_size", std::move(changed).error()));
  }
  return build_canvas_state_json(session);
}

Result<json::Value> handle_canvas_reorientation(PaintingSession& session, Operation operation, const json::Value&) {
  TAVELU_TRY(refuse_during_contact(session, changing_geometry));
  // Planning starts from an empty object, to which the operation's name is added, so nothing the
  // caller sent can affect a turn or flip.
  auto plan = run_canvas_geometry_action(session.document, operation, json::Value::object());
  if (!plan.ok()) return fail(recoded(std::move(plan).error(), "geometry"));
  const GeometryKernelsHold painting = geometry_kernels(session);
  auto changed = engine::reorient_document(painting.kernels, session.document, *plan);
  if (!changed.ok()) return fail(make_action_error("geometry", std::move(changed).error()));
  return build_canvas_state_json(session);
}

// Planning is allowed during a contact; the report carries the contact state instead. The
// operation is not filled in from the route here, so args must name it.
Result<json::Value> handle_canvas_geometry_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto plan = check_canvas_geometry_request(session.document, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  return canvas_geometry_report(*plan, PlanContext{session.revision, session.contact.drawing(),
                                                   contact_active_flag(session), a8_sampler_available(session)});
}

Result<json::Value> handle_layer_rotation(PaintingSession& session, Operation operation, const json::Value&) {
  engine::Document& document = session.document;
  auto admitted = engine::check_layer_edit_admission(engine::EditKind::pixel_transform, document,
                                                     document.layers.active);
  // Both checks come before the contact is finished, so a refused rotation returns with the
  // contact untouched.
  if (!admitted.ok()) return fail(std::move(admitted).error());
  if (!engine::layer_effectively_visible(document, document.layers.active))
    return fail(new_action_error("geometry", "Make the active layer visible before rotating it"));
  (void)finish_active_contact(session, session.execution_depth <= 1 || session.contact.recorded);
  const GeometryKernelsHold painting = geometry_kernels(session);
  auto rotated = engine::rotate_active_layer(painting.kernels, session.document,
                                             operation == Operation::rotate_layer_clockwise);
  if (!rotated.ok()) return fail(make_action_error("geometry", std::move(rotated).error()));
  return build_canvas_state_json(session);
}

// Uses the same reader and error code as check_canvas_geometry_request but makes no plan, so
// arguments accepted here can still be refused once they are measured against the document.
Status read_geometry_macro_argument(const PaintingSession&, Operation, const json::Value& args) {
  auto parameters = engine::read_canvas_geometry_parameters(args);
  if (!parameters.ok()) return fail(make_action_error(canvas_geometry_code, std::move(parameters).error()));
  return {};
}

}  // namespace tavelu::application
