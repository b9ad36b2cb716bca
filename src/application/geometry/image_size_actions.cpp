/*
 * Resizes the whole document, or reports what such a resize would give, from one shared planning
 * step. Arguments become engine parameters, parameters and document become a plan, and the plan is
 * then either carried out or turned into a report. Engine messages leave here under the code
 * "image_size".
 */
#include "application/geometry/image_size_actions.h"

#include <utility>

#include "application/geometry/geometry_reports.h"
#include "application/geometry/geometry_session.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "engine/geometry/geometry_changes.h"

namespace tavelu::application {

namespace {

ActionError image_size_error(std::string message) { return make_action_error("image_size", std::move(message)); }

}  // namespace

Result<engine::ImageResizePlan> plan_image_resize(const engine::Document& document, const json::Value& args) {
  auto parameters = engine::read_image_size_parameters(args);
  if (!parameters.ok()) return fail(image_size_error(std::move(parameters).error()));
  auto plan = engine::plan_image_resize(document, *parameters);
  if (!plan.ok()) return fail(image_size_error(std::move(plan).error()));
  return std::move(plan).value();
}

Status refuse_image_size_during_contact(const PaintingSession& session) {
  return refuse_during_contact(session, "changing image size");
}

Result<json::Value> handle_image_size(PaintingSession& session, Operation, const json::Value& args) {
  TAVELU_TRY(refuse_image_size_during_contact(session));
  auto plan = plan_image_resize(session.document, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  // An identity plan skips the resampling and the library hold, yet still answers with the canvas
  // state.
  if (!plan->identity()) {
    // The named local keeps the library's shared pointer until resample_document has returned;
    // taking the kernels from a temporary would let go of it sooner.
    const GeometryKernelsHold painting = geometry_kernels(session);
    auto resized = engine::resample_document(painting.kernels, session.document, *plan);
    if (!resized.ok()) return fail(image_size_error(std::move(resized).error()));
  }
  return build_canvas_state_json(session);
}

// Runs during a contact too: the contact is reported through the flags in the context instead of
// being refused.
Result<json::Value> handle_image_size_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto plan = plan_image_resize(session.document, args);
  if (!plan.ok()) return fail(std::move(plan).error());
  return image_resize_report(*plan, PlanContext{session.revision, session.contact.drawing(),
                                                contact_active_flag(session), a8_sampler_available(session)});
}

// Reads the arguments alone, without the document, so arguments accepted here can still fail in
// plan_image_resize.
Status read_image_size_arguments(const PaintingSession&, Operation, const json::Value& args) {
  auto parameters = engine::read_image_size_parameters(args);
  if (!parameters.ok()) return fail(image_size_error(std::move(parameters).error()));
  return {};
}

}  // namespace tavelu::application
