/*
 * Turns liquify requests in JSON into a cost plan, a rendered PNG preview or a published edit, and
 * asks the desktop to open its controls. Plan, preview and controls pass the request through the
 * same admission step, which yields the scope and byte counts they use. Preview and apply both
 * open a draft from the session; preview renders it and closes it, while apply takes its outputs
 * and publishes them to the document. A preview also returns the action that would apply the same
 * request, so a client can send it back unchanged. Engine text errors become action errors with
 * the liquify code.
 */
#include "application/liquify/liquify_actions.h"

#include <string>
#include <utility>
#include <vector>

#include "application/files/png_encoder.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "common/base64.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/liquify_request.h"
#include "engine/project/png_density.h"
#include "engine/transform/owner_affine.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::application {
namespace {

// Reported to the caller by the plan and by apply, so both must use the same text.
constexpr const char* kSelectionPolicy = "whole_owners_preserve_selection";

ActionError liquify_error(std::string message) { return make_action_error("liquify", std::move(message)); }

// Moves the value through unchanged on success and wraps the engine's text message on failure, so
// handlers can return one error type.
template <typename T>
Result<T> as_liquify(Result<T, std::string> result) {
  if (!result.ok()) return fail(liquify_error(std::move(result).error()));
  return std::move(result).value();
}

json::Value cost_value(const engine::OwnerPreviewCost& cost) {
  return json::Value{{"composite_bytes", cost.composite_bytes},
                     {"effect_bytes", cost.effect_bytes},
                     {"extra_bytes", cost.extra_bytes}};
}

// The keys the plan and the preview share.
json::Value admission_value(const PaintingSession& session, const engine::LiquifyAdmission& admission) {
  return json::Value{{"mask_ids", ids_to_value(engine::scope_mask_ids(admission.scope))},
                     {"width", session.document.width},
                     {"height", session.document.height},
                     {"field_bytes", admission.field_bytes},
                     {"staged_bytes", admission.staged_bytes},
                     {"transcript_bytes", admission.transcript_bytes}};
}

// The kernels hold is a named local so that it lasts until validation has returned. Validation
// also receives the session's revision, to set beside the one in the request.
Result<engine::LiquifyAdmission> admit(const PaintingSession& session, const engine::LiquifyRequest& request) {
  const PaintingKernelsHold painting = painting_kernels(session);
  return as_liquify(engine::validate_liquify_request(painting.kernels, session.document, session.revision, request));
}

}  // namespace

// Only the form of the arguments is read here; whether the request fits the document is decided by
// admission or by opening the draft.
Result<engine::LiquifyRequest> parse_liquify_request(const json::Value& args) {
  auto request = engine::read_value<engine::LiquifyRequest>(args);
  if (!request.ok()) return fail(action_error_from_json_error(std::move(request).error()));
  return std::move(request).value();
}

json::Value liquify_request_to_value(const engine::LiquifyRequest& request) {
  auto written = engine::write_value(request);
  // Only a string can fail to write, and a request holds none.
  return written.ok() ? std::move(written).value() : json::Value(nullptr);
}

// The revision is given twice, inside the written request and as the action's own revision, and
// both come from the same field.
Action build_liquify_apply_action(const engine::LiquifyRequest& request) {
  return Action{"canvas.liquify", liquify_request_to_value(request), request.document_revision};
}

// The last member is true while a contact is open, hence the negated idle test.
engine::LiquifyContext liquify_context(const PaintingSession& session) {
  return engine::LiquifyContext{session.document, session.revision, !session.contact.idle()};
}

// The request is taken by value: a caller that still needs it passes a copy, as preview does, and
// one that has finished with it moves it in, as apply does.
Result<engine::LiquifyDraft, std::string> open_session_liquify_draft(const PaintingSession& session,
                                                                     engine::LiquifyRequest request) {
  const PaintingKernelsHold painting = painting_kernels(session);
  return engine::open_liquify_draft(painting.kernels, painting.library, liquify_context(session), std::move(request));
}

// Runs the same parse and admission as the plan but keeps only the outcome.
Status check_liquify_request(const PaintingSession& session, const json::Value& args) {
  auto request = parse_liquify_request(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto admitted = admit(session, *request);
  if (!admitted.ok()) return fail(std::move(admitted).error());
  return {};
}

Result<json::Value> handle_liquify_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto request = parse_liquify_request(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto admission = admit(session, *request);
  if (!admission.ok()) return fail(std::move(admission).error());
  json::Value out = admission_value(session, *admission);
  // A failed estimate does not fail the plan. Exactly one of preview_cost and preview_error is
  // null: a good estimate fills the first, a failed one puts its message in the second.
  auto cost = engine::estimate_owner_preview_cost(session.document, engine::scope_mask_ids(admission->scope));
  out["preview_cost"] = cost.ok() ? cost_value(*cost) : json::Value(nullptr);
  out["preview_error"] = cost.ok() ? json::Value(nullptr) : json::Value(cost.error());
  out["document_identity"] = session.document.identity;
  out["revision"] = session.revision;
  out["owner_scope"] = owner_scope_to_value(admission->scope);
  out["layer_ids"] = ids_to_value(engine::scope_raster_ids(admission->scope));
  out["contact_active"] = !session.contact.idle();
  out["selection_policy"] = kSelectionPolicy;
  out["exterior_rgba"] = "transparent";
  out["exterior_a8"] = "reveal";
  return out;
}

Result<json::Value> handle_liquify_preview(PaintingSession& session, Operation, const json::Value& args) {
  auto request = parse_liquify_request(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto admission = admit(session, *request);
  if (!admission.ok()) return fail(std::move(admission).error());
  const engine::Document& document = session.document;
  // Here a failed estimate ends the call, before a draft is opened or any pixels are rendered.
  auto cost = as_liquify(engine::estimate_owner_preview_cost(document, engine::scope_mask_ids(admission->scope)));
  if (!cost.ok()) return fail(std::move(cost).error());
  // The request is copied into the draft because its identity, revision and layer ids are still
  // needed for the answer and the apply action.
  auto draft = as_liquify(open_session_liquify_draft(session, *request));
  if (!draft.ok()) return fail(std::move(draft).error());
  auto image = as_liquify(engine::render_liquify_preview(*draft, liquify_context(session), false, nullptr));
  // Closed before the render result is tested, so a failed render does not leave the draft open.
  engine::close_native_liquify_draft(*draft);
  if (!image.ok()) return fail(std::move(image).error());
  auto png = encode_png_with_density(document.width, document.height, image->pixels,
                                     engine::export_png_density(document.document_info));
  if (!png.ok()) return fail(std::move(png).error());
  json::Value out = admission_value(session, *admission);
  // Identity, revision and layer ids are echoed from the request, which keeps them in step with
  // the apply action below.
  out["document_identity"] = request->document_identity;
  out["revision"] = request->document_revision;
  out["layer_ids"] = ids_to_value(request->layer_ids);
  out["preview_cost"] = cost_value(*cost);
  out["mimeType"] = "image/png";
  out["data"] = encode_base64(*png);
  out["apply"] = action_to_value(build_liquify_apply_action(*request));
  return out;
}

Result<json::Value> handle_liquify_apply(PaintingSession& session, Operation, const json::Value& args) {
  auto request = parse_liquify_request(args);
  if (!request.ok()) return fail(std::move(request).error());
  // The layer ids and step count are saved first, because the request is moved into the draft on
  // the next call and the answer still needs them.
  const std::vector<std::uint64_t> layer_ids = request->layer_ids;
  const std::uint64_t steps = request->steps.size();
  auto draft = as_liquify(open_session_liquify_draft(session, std::move(request).value()));
  if (!draft.ok()) return fail(std::move(draft).error());
  if (auto usable = engine::check_liquify_draft_usable(*draft, liquify_context(session)); !usable.ok())
    return fail(liquify_error(std::move(usable).error()));
  // Publication needs every sample to be finished, so a draft with pending work is refused before
  // its outputs are taken.
  if (!draft->pending.empty()) return fail(liquify_error("Flush Liquify sampling before publication"));
  // The scope is copied and the outputs are taken out before the draft is closed, since
  // publication needs both afterwards.
  const engine::OwnerScope scope = draft->admission.scope;
  std::vector<engine::OwnerSampleResult> outputs = engine::take_liquify_outputs(*draft);
  engine::close_native_liquify_draft(*draft);
  auto changed = as_liquify(engine::publish_owner_transform(session.document, std::move(outputs), std::nullopt, scope,
                                                            std::nullopt));
  if (!changed.ok()) return fail(std::move(changed).error());
  return json::Value{{"changed", *changed},
                     {"layer_ids", ids_to_value(layer_ids)},
                     {"mask_ids", ids_to_value(engine::scope_mask_ids(scope))},
                     {"steps", steps},
                     {"selection_policy", kSelectionPolicy}};
}

// The layers come from the argument if it is given, otherwise from the current selection, and if
// that is empty from the active layer alone. With layers 4 and 9 selected and no argument, the
// request names both.
Result<json::Value> open_liquify_controls(PaintingSession& session, Operation, const json::Value& args) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable", "Liquify controls require the desktop; use canvas.liquify.preview "
                                                   "and canvas.liquify for headless editing"));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", engine::kFinishContactBeforeOwnerTransform));
  const engine::Document& document = session.document;
  engine::LiquifyRequest request;
  if (args.is_object() && args.contains("layer_ids")) {
    auto ids = read_layer_ids_argument(args["layer_ids"], "invalid_arguments");
    if (!ids.ok()) return fail(std::move(ids).error());
    request.layer_ids = std::move(ids).value();
  } else {
    request.layer_ids = engine::collect_selected_layer_ids(document);
    if (request.layer_ids.empty()) request.layer_ids.push_back(document.layers.records.at(document.layers.active).id);
  }
  // Identity and revision are stamped from the live session, so admission judges the request
  // against the document as it is now. No steps are set here.
  request.document_identity = document.identity;
  request.document_revision = session.revision;
  auto admission = admit(session, request);
  if (!admission.ok()) return fail(std::move(admission).error());
  // The estimate serves only as a gate: its numbers are not sent, but a failure stops the controls
  // from being queued.
  auto cost = as_liquify(engine::estimate_owner_preview_cost(document, engine::scope_mask_ids(admission->scope)));
  if (!cost.ok()) return fail(std::move(cost).error());
  TAVELU_TRY(session.presentation.push(json::Value{{"id", "liquify.open"}, {"request", liquify_request_to_value(request)}}));
  return json::Value{{"queued", true}};
}

}  // namespace tavelu::application
