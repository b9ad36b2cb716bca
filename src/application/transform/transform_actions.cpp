/*
 * Carries out, plans and pre-checks transforms. A parsed request is resolved against the document:
 * without an owner scope it takes the plain path, on the active layer or the selection mask, and
 * with one it takes the owner path, over layers or a raster mask. Both paths plan first, and the
 * plan's matrix decides whether anything needs sampling and committing. The plan handler stops at
 * the geometry and costs, while the pixel handler changes the document and returns the new canvas
 * state.
 */
#include "application/transform/transform_actions.h"

#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_annotation.h"
#include "application/transform/transform_request.h"
#include "engine/contact/paint_admission.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_affine.h"

namespace tavelu::application {
namespace {

// Shared by transform_owners and the pre-check, so a step refused early gives the same error as
// the handler.
ActionError owner_contact_error() { return new_action_error("stroke_active", engine::kFinishContactBeforeOwnerTransform); }

// The engine reports failures as plain strings; this wraps them as transform action errors so that
// callers can pass them on. The overload below does the same for results without a value.
template <typename T>
Result<T> as_transform(Result<T, std::string> result) {
  if (!result.ok()) return fail(transform_error(std::move(result).error()));
  return std::move(result).value();
}

Status as_transform(Result<void, std::string> result) {
  if (!result.ok()) return fail(transform_error(std::move(result).error()));
  return {};
}

// Transforms the active layer or the selection mask. An open contact is finished here, unlike on
// the owner path, which refuses to run during one.
Result<json::Value> transform_plain(PaintingSession& session, const engine::TransformRequest& request,
                                    const PaintingKernelsHold& painting) {
  engine::Document& document = session.document;
  const engine::MovementTarget target = request.parameters.target.value_or(default_movement_target(session));
  // Moving the selection mask leaves the layer's pixels alone, so the active layer's edit
  // admission is asked for just with the other targets.
  if (target != engine::MovementTarget::selection_mask) {
    auto admitted =
        engine::check_layer_edit_admission(engine::EditKind::pixel_transform, document, document.layers.active);
    if (!admitted.ok()) return fail(std::move(admitted).error());
  }
  // Cleared before planning, so a failure further down cannot leave an earlier transform's
  // annotation for the journal to pick up.
  session.transform_annotation.reset();
  // Planning comes before the contact is finished, so a request that cannot be planned returns
  // with the contact untouched.
  auto plan = as_transform(
      engine::plan_classic_transform(painting.kernels, document, request.parameters, default_movement_target(session)));
  if (!plan.ok()) return fail(std::move(plan).error());
  (void)finish_active_contact(session, session.execution_depth <= 1);
  // A positive multiple of the identity moves nothing: with 2, 2, 2 on the diagonal a point (x, y)
  // becomes (2x, 2y) divided by 2. Sampling and committing are skipped then, so no pixels are
  // rewritten.
  if (!engine::is_positive_identity_multiple(plan->matrix())) {
    auto sample = as_transform(engine::sample_classic_transform(painting.kernels, document, plan->params, plan->row));
    if (!sample.ok()) return fail(std::move(sample).error());
    // The sampled buffers are moved into the document together with the recipe, so sample must not
    // be read after this.
    TAVELU_TRY(as_transform(engine::commit_classic_transform(document, std::move(sample->pixels),
                                                             std::move(sample->current), std::move(sample->previous),
                                                             engine::classic_recipe(*plan))));
  }
  // Set for an identity transform too, since the action still succeeded; nested runs leave it
  // empty.
  if (journal_takes_annotation(session)) session.transform_annotation = plain_transform_annotation(*plan);
  return build_canvas_state_json(session);
}

// Transforms the layers or the raster mask named by the scope. All samples are taken before the
// document is published to, so a failed sampling leaves it unchanged.
Result<json::Value> transform_owners(PaintingSession& session, const engine::TransformRequest& request,
                                     const engine::OwnerScope& scope, const PaintingKernelsHold& painting) {
  // Checked before the annotation is reset, so a refusal here changes nothing in the session.
  if (!contact_idle(session)) return fail(owner_contact_error());
  session.transform_annotation.reset();
  engine::Document& document = session.document;
  auto plan = as_transform(engine::plan_owner_affine_transform(painting.kernels, document, scope, request.parameters));
  if (!plan.ok()) return fail(std::move(plan).error());
  if (!engine::is_identity_affine(plan->matrix)) {
    auto samples =
        as_transform(engine::sample_owner_affine_transform(painting.kernels, document, *plan, !contact_idle(session)));
    if (!samples.ok()) return fail(std::move(samples).error());
    // The scope and recipe come from the plan and not from the request, so what is published
    // matches what was sampled.
    auto published = as_transform(engine::publish_owner_transform(document, std::move(samples->rasters),
                                                                  std::move(samples->mask), plan->scope,
                                                                  engine::owner_recipe(*plan)));
    if (!published.ok()) return fail(std::move(published).error());
  }
  if (journal_takes_annotation(session)) session.transform_annotation = owner_transform_annotation(*plan);
  return build_canvas_state_json(session);
}

json::Value corners_value(const engine::MappedCorners& corners) {
  json::Value out = json::Value::array();
  for (const engine::CanvasPoint& corner : corners)
    out.push_back(json::Value::array({finite_or_null(corner.x), finite_or_null(corner.y)}));
  return out;
}

// Builds the part of the report both paths share. The caller passes the identity flag because the
// paths test it differently: the plain one accepts a positive multiple of the identity, the owner
// one tests its affine matrix. The "denominator" is the matrix's bottom row, entries 6 to 8, which
// is 0, 0, 1 for a plain affine map.
json::Value plan_common(const PaintingSession& session, json::Value target, const engine::SourceBounds& bounds,
                        const engine::ProjectiveMatrix& matrix, const engine::CanvasPoint& pivot,
                        const engine::MappedCorners& corners, bool identity) {
  return json::Value{{"target", std::move(target)},
                     {"source_bounds", bounds_to_value(bounds)},
                     {"matrix", affine_entries_to_value(engine::affine_part(matrix))},
                     {"pivot_x", finite_or_null(pivot.x)},
                     {"pivot_y", finite_or_null(pivot.y)},
                     {"corners", corners_value(corners)},
                     {"denominator", json::Value::array({finite_or_null(matrix[6]), finite_or_null(matrix[7]),
                                                         finite_or_null(matrix[8])})},
                     {"identity_matrix", identity},
                     {"width", session.document.width},
                     {"height", session.document.height},
                     {"revision", session.revision},
                     {"drawing", session.contact.drawing()}};
}

Result<json::Value> plan_plain(const PaintingSession& session, const engine::TransformRequest& request,
                               const PaintingKernelsHold& painting) {
  const engine::Document& document = session.document;
  auto plan = as_transform(
      engine::plan_classic_transform(painting.kernels, document, request.parameters, default_movement_target(session)));
  if (!plan.ok()) return fail(std::move(plan).error());
  const engine::ProjectiveMatrix matrix = plan->matrix();
  // A projective matrix can fail to map the source rectangle even when the plan succeeded, so the
  // corners have their own error return.
  auto corners = as_transform(engine::projective_bounds(matrix, plan->bounds));
  if (!corners.ok()) return fail(std::move(corners).error());
  json::Value out = plan_common(session, movement_target_name(plan->target), plan->bounds, matrix, plan->pivot,
                                *corners, engine::is_positive_identity_multiple(matrix));
  const std::uint64_t active = document.layers.records.at(document.layers.active).id;
  // A selection mask transform touches no layer, so the list is empty; otherwise it holds the
  // active layer's stable id, not its index. With the active index 0 and a record id of 7 the
  // result is [7].
  out["layer_ids"] = plan->target == engine::MovementTarget::selection_mask ? json::Value::array()
                                                                            : json::Value::array({active});
  out["mask_ids"] = json::Value::array();
  return out;
}

Result<json::Value> plan_owners(const PaintingSession& session, const engine::TransformRequest& request,
                                const engine::OwnerScope& scope, const PaintingKernelsHold& painting) {
  auto plan =
      as_transform(engine::plan_owner_affine_transform(painting.kernels, session.document, scope, request.parameters));
  if (!plan.ok()) return fail(std::move(plan).error());
  // The affine matrix is widened to projective form so that the corner mapping and plan_common
  // serve both paths.
  const engine::ProjectiveMatrix matrix = engine::projective_of(plan->matrix);
  auto corners = as_transform(engine::projective_bounds(matrix, plan->source_bounds));
  if (!corners.ok()) return fail(std::move(corners).error());
  json::Value out = plan_common(session, owner_target_name(plan->scope), plan->source_bounds, matrix, plan->pivot,
                                *corners, engine::is_identity_affine(plan->matrix));
  out["layer_ids"] = ids_to_value(engine::scope_raster_ids(plan->scope));
  out["mask_ids"] = ids_to_value(engine::scope_mask_ids(plan->scope));
  out["owner_scope"] = owner_scope_to_value(plan->scope);
  // An open contact is reported here and not refused, since planning leaves the document as it is.
  out["contact_active"] = !contact_idle(session);
  out["staged_bytes"] = plan->staged_bytes;
  out["preview_available"] = plan->preview_available;
  // Takes a pointer to a cost field and reads it from the optional cost; without a cost, all three
  // byte counts are null and not 0.
  const auto cost_of = [&](std::uint64_t engine::OwnerPreviewCost::*field) {
    return plan->preview_cost ? json::Value(*plan->preview_cost.*field) : json::Value(nullptr);
  };
  out["preview_composite_bytes"] = cost_of(&engine::OwnerPreviewCost::composite_bytes);
  out["preview_effect_bytes"] = cost_of(&engine::OwnerPreviewCost::effect_bytes);
  out["preview_extra_bytes"] = cost_of(&engine::OwnerPreviewCost::extra_bytes);
  out["preview_error"] = plan->preview_available ? json::Value(nullptr) : json::Value(plan->preview_error);
  return out;
}

// An empty optional means the plain path and a scope means the owner path, while an error means
// the target cannot be resolved. Both handlers and the pre-check go through here, so they agree on
// the path.
Result<std::optional<engine::OwnerScope>> resolve_target(const PaintingSession& session,
                                                         const engine::TransformRequest& request) {
  return as_transform(engine::open_transform_for_target(session.document, request, default_movement_target(session)));
}

}  // namespace

Result<json::Value> handle_transform_pixels(PaintingSession& session, Operation, const json::Value& args) {
  // The plain path would finish the contact by itself, so a perspective request has to be stopped
  // here, before any parsing, if the contact is to stay open.
  if (args.is_object() && args.contains("quad") && !contact_idle(session))
    return fail(new_action_error("stroke_active", "Finish the current contact before perspective editing"));
  auto request = parse_transform_target(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto scope = resolve_target(session, *request);
  if (!scope.ok()) return fail(std::move(scope).error());
  // The kernels are pointers into the library's tables, so the hold stays a local for the whole
  // call and is passed by reference.
  const PaintingKernelsHold painting = painting_kernels(session);
  if (!*scope) return transform_plain(session, *request, painting);
  return transform_owners(session, *request, **scope, painting);
}

// Follows the same parse and resolve steps as handle_transform_pixels, so a plan describes the
// path that action would take.
Result<json::Value> handle_transform_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto request = parse_transform_target(args);
  if (!request.ok()) return fail(std::move(request).error());
  auto scope = resolve_target(session, *request);
  if (!scope.ok()) return fail(std::move(scope).error());
  const PaintingKernelsHold painting = painting_kernels(session);
  if (!*scope) return plan_plain(session, *request, painting);
  return plan_owners(session, *request, **scope, painting);
}

// Gives three answers: true for an owner transform that may go on, false when the step is not one,
// and an error when it has to be refused.
Result<bool> check_owner_transform_step(const PaintingSession& session, Operation operation, const json::Value& args) {
  json::Value parameters;
  // A preview step carries its transform under "parameters", while the other operations have it at
  // the top level. A missing member becomes null.
  if (operation == Operation::transform_preview) parameters = args.is_object() ? args.value("parameters", json::Value()) : json::Value();
  auto request = parse_transform_target(operation == Operation::transform_preview ? parameters : args);
  // A request that does not parse is not judged here; false lets the step go on to its handler,
  // which parses it again and reports the error.
  if (!request.ok()) return false;
  auto scope = resolve_target(session, *request);
  // The handler would refuse the same way; refusing here keeps the raster
  // mask guard from hiding the reason.
  if (!scope.ok()) return fail(std::move(scope).error());
  if (!*scope) return false;
  // Just transform_pixels is refused during a contact; a preview may pass.
  if (operation == Operation::transform_pixels && !contact_idle(session)) return fail(owner_contact_error());
  if (request->parameters.quad) return fail(transform_error(engine::kOwnerAffineOnly));
  // The matrix is built over the full canvas to learn whether the parameters give a valid one; its
  // value is not used, so the real source bounds are not needed yet.
  const engine::SourceBounds canvas{0, 0, session.document.width, session.document.height};
  auto matrix = engine::transform_matrix_from_parameters(request->parameters, canvas);
  if (!matrix.ok()) return fail(transform_error(std::move(matrix).error()));
  const PaintingKernelsHold painting = painting_kernels(session);
  // Asks for the sampling the scope needs: two layers and no masks pass true and false, so mask
  // support is not demanded.
  TAVELU_TRY(as_transform(engine::require_painting_affine_sampling(painting.kernels, (*scope)->layer_count > 0,
                                                                   (*scope)->mask_count > 0)));
  return true;
}

}  // namespace tavelu::application
