/*
 * Reports the document's stored transform, applies it again, and hands Free Transform requests to
 * the desktop's presentation queue. A repeat goes down one of two paths, chosen by the recipe's
 * target: captured owners, or the movement target on the present document. Each path checks the
 * recipe against present bounds, samples with the painting library's kernels, then writes to the
 * document and returns the canvas state. The session's annotation slot is cleared on the way and
 * filled again at the end if the journal takes one.
 */
#include "application/transform/transform_state.h"

#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_annotation.h"
#include "application/transform/transform_request.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"
#include "engine/edits/layer_creation.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/transform_parameters.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_affine.h"

namespace tavelu::application {
namespace {

using Target = engine::StoredTransform::Target;

// Engine calls fail with a plain string; this turns it into an action error under the given code,
// so TAVELU_TRY and the ok() checks can pass it straight to the caller.
template <typename T>
Result<T> with_code(std::string_view code, Result<T, std::string> result) {
  if (!result.ok()) return fail(make_action_error(code, std::move(result).error()));
  return std::move(result).value();
}

Status with_code(std::string_view code, Result<void, std::string> result) {
  if (!result.ok()) return fail(make_action_error(code, std::move(result).error()));
  return {};
}

// A failed write gives an empty object, so callers can still add their keys to it.
json::Value parameters_value(const engine::TransformParameters& parameters) {
  auto written = engine::write_value(parameters);
  return written.ok() ? std::move(written).value() : json::Value::object();
}

// The arguments of canvas.transform for the owners: the controls with the
// scope's layer_ids and target "layer", or its mask_id and target "auto".
json::Value owner_transform_arguments_to_value(const engine::OwnerScope& scope,
                                               const engine::TransformParameters& parameters) {
  json::Value out = parameters_value(parameters);
  // A scope without layers is taken to hold a mask, so its first mask id must exist.
  if (scope.layer_count > 0) {
    out["layer_ids"] = ids_to_value(engine::scope_raster_ids(scope));
    out["target"] = "layer";
  } else {
    out["mask_id"] = scope.mask_ids[0];
    out["target"] = "auto";
  }
  return out;
}

// The default also covers owner recipes, but handle_transform_repeat sends those down the other
// path before this is asked.
engine::MovementTarget movement_target_of(Target target) {
  switch (target) {
    case Target::kSelection: return engine::MovementTarget::selection;
    case Target::kSelectionMask: return engine::MovementTarget::selection_mask;
    default: return engine::MovementTarget::layer;
  }
}

// Six matrix entries, then the denominator row. A denominator of 0, 0, 1 leaves the matrix affine;
// anything else adds perspective.
engine::ProjectiveMatrix matrix_of(const engine::StoredTransform& recipe) {
  const auto& m = recipe.matrix;
  const auto& d = recipe.denominator;
  return {m[0], m[1], m[2], m[3], m[4], m[5], d[0], d[1], d[2]};
}

// The affine part alone: the denominator does not fit in this struct, so callers pass it to the
// sampler beside it.
AffineTransform sampling_of(const engine::StoredTransform& recipe, std::uint32_t mode) {
  const auto& m = recipe.matrix;
  return AffineTransform{mode, static_cast<std::uint32_t>(recipe.method), m[0], m[1], m[2], m[3], m[4], m[5]};
}

// Needs a stored recipe, since it is dereferenced unchecked; handle_transform_repeat tests for one
// first. The owners come from the scope captured in the recipe, not from the layer active now.
Result<json::Value> repeat_owner_recipe(PaintingSession& session, bool copy) {
  engine::Document& document = session.document;
  // A copy, so the recipe stays whole while publishing works on the document that holds the
  // original.
  const engine::StoredTransform recipe = *document.last_transform;
  if (!contact_idle(session))
    return fail(new_action_error("stroke_active", engine::kFinishContactBeforeOwnerTransform));
  if (copy)
    return fail(transform_error("Copy Repeat is unavailable for owner-scoped transforms; repeat without duplication"));
  TAVELU_TRY(with_code("transform", engine::validate_stored_transform(recipe)));
  if (!recipe.owners) return fail(transform_error("Owner transform recipe has no captured scope"));
  // The plan is made with default controls and the recipe's sampling method. It serves to find the
  // owners' present source bounds; the movement itself comes from the stored matrix, set below.
  engine::TransformParameters neutral;
  neutral.method = recipe.method;
  const PaintingKernelsHold painting = painting_kernels(session);
  auto plan =
      with_code("transform", engine::plan_owner_affine_transform(painting.kernels, document, *recipe.owners, neutral));
  if (!plan.ok()) return fail(std::move(plan).error());
  // Run for its verdict, and the projected rectangle is dropped: a matrix that suited the earlier
  // content may not suit the present bounds.
  TAVELU_TRY(with_code("transform", engine::projective_bounds(matrix_of(recipe), plan->source_bounds)));
  // Must come before sampling, which reads the plan; otherwise the default controls' matrix would
  // be applied.
  plan->matrix = recipe.matrix;
  auto samples = with_code("transform", engine::sample_owner_affine_transform(painting.kernels, document, *plan,
                                                                              !contact_idle(session)));
  if (!samples.ok()) return fail(std::move(samples).error());
  // Cleared once sampling has succeeded. A failure before this keeps the earlier annotation, while
  // a failed publish leaves the slot empty.
  session.transform_annotation.reset();
  auto published = with_code("transform", engine::publish_owner_transform_recipe(
                                              document, std::move(samples->rasters), std::move(samples->mask), recipe));
  if (!published.ok()) return fail(std::move(published).error());
  if (journal_takes_annotation(session)) session.transform_annotation = owner_repeat_annotation(recipe, plan->source_bounds);
  return build_canvas_state_json(session);
}

// The stored matrix over the active layer's plane, or over its selected
// pixels lifted onto a clear canvas, as a new layer above it.
Status repeat_as_copy(PaintingSession& session, const engine::StoredTransform& recipe, engine::MovementTarget target,
                      const PaintingKernelsHold& painting) {
  engine::Document& document = session.document;
  const std::uint64_t active = document.layers.active;
  const std::vector<std::uint32_t>* source = &document.layers.rasters[active].pixels;
  // Declared outside the branch because source may point into it until sampling is done.
  std::vector<std::uint32_t> lifted;
  // For a selection target the selected pixels are extracted first onto a zeroed buffer of canvas
  // size. Without a current selection the kernel is given a null coverage pointer.
  if (target == engine::MovementTarget::selection) {
    lifted.assign(document.pixel_count(), 0u);
    const std::uint8_t* selection =
        document.selection.current ? document.selection.current->coverage.data() : nullptr;
    TAVELU_TRY(with_code("transform", engine::transfer_pixels_native(
                                          painting.kernels, TransferOptions{TAVELU_TRANSFER_EXTRACT, 0, 0},
                                          {source->data(), document.width, document.height}, selection,
                                          {lifted.data(), document.width, document.height})));
    source = &lifted;
  }
  // Sampling mode 0 is the whole-layer one; it also serves a selection here, because the source
  // has already been cut down to the selected pixels.
  auto pixels = with_code("transform", engine::sample_transform_pixels(painting.kernels, document, sampling_of(recipe, 0),
                                                                       recipe.denominator, *source));
  if (!pixels.ok()) return fail(std::move(pixels).error());
  // The new layer travels with the document's selections as they stand; they are not moved by the
  // matrix.
  engine::CopiedPixels copied{std::move(pixels).value(), document.selection.current, document.selection.previous};
  return with_code("transform", engine::create_layer_from_copy(document, active, std::move(copied)));
}

// The order of the checks decides which error a caller sees and what a refusal leaves behind:
// layer admission and the perspective rule come first, then the annotation is cleared, then the
// missing recipe is reported.
Result<json::Value> repeat_plain_recipe(PaintingSession& session, bool copy) {
  engine::Document& document = session.document;
  const std::optional<engine::StoredTransform>& stored = document.last_transform;
  if (stored) {
    // A copy writes to a new layer and a selection mask is not layer pixels, so neither has to be
    // admitted as an edit of the active layer.
    if (!copy && stored->target != Target::kSelectionMask) {
      auto admitted =
          engine::check_layer_edit_admission(engine::EditKind::pixel_transform, document, document.layers.active);
      if (!admitted.ok()) return fail(std::move(admitted).error());
    }
    // A perspective row is refused during a contact. An affine one, with 0, 0, 1, may go on, and
    // the contact is finished further down.
    const auto& row = stored->denominator;
    if (!(row[0] == 0 && row[1] == 0 && row[2] == 1) && !contact_idle(session))
      return fail(new_action_error("stroke_active", "Finish the current contact before perspective editing"));
  }
  session.transform_annotation.reset();
  if (!stored) return fail(transform_error("No saved transform to repeat"));
  // Taken by value because stored refers into the document, which the commit below changes while
  // it is also given the recipe.
  const engine::StoredTransform recipe = *stored;
  TAVELU_TRY(with_code("transform", engine::validate_stored_transform(recipe)));
  const engine::MovementTarget target = movement_target_of(recipe.target);
  if (copy && target == engine::MovementTarget::selection_mask)
    return fail(transform_error("Cannot duplicate a selection outline; repeat without duplication"));
  const PaintingKernelsHold painting = painting_kernels(session);
  auto bounds = with_code("transform", engine::classic_transform_source_bounds(painting.kernels, document, target));
  if (!bounds.ok()) return fail(std::move(bounds).error());
  TAVELU_TRY(with_code("transform", engine::projective_bounds(matrix_of(recipe), *bounds)));
  const std::uint64_t layers = document.layers.rasters.size();
  // Both limits count the layer about to be added: with 3 layers on a 2000 by 1000 canvas, 4 times
  // 2,000,000, or 8,000,000 pixels, must fit the budget. Repeating in place adds no layer and
  // skips this.
  if (copy && (layers >= engine::kMaxRasterLayers || (layers + 1) * document.pixel_count() > engine::kPixelBudget))
    return fail(transform_error(engine::kLayerLimitMessage));
  (void)finish_active_contact(session, session.execution_depth <= 1);
  // The contact has been finished just above, after the checks, so a request refused by them
  // leaves a running stroke alone. Sampling must follow it to read the pixels the contact leaves.
  if (copy) {
    TAVELU_TRY(repeat_as_copy(session, recipe, target, painting));
  } else {
    // The sampler's mode follows the target: 0 for the layer, 1 for the selected pixels, 2 for the
    // selection mask.
    const std::uint32_t mode = target == engine::MovementTarget::layer ? 0 : target == engine::MovementTarget::selection ? 1 : 2;
    auto sample = with_code("transform", engine::sample_classic_transform(painting.kernels, document,
                                                                          sampling_of(recipe, mode), recipe.denominator));
    if (!sample.ok()) return fail(std::move(sample).error());
    TAVELU_TRY(with_code("transform", engine::commit_classic_transform(document, std::move(sample->pixels),
                                                                       std::move(sample->current),
                                                                       std::move(sample->previous), recipe)));
  }
  // The bounds are those measured before the change, which is where the repeated transform started
  // from.
  if (journal_takes_annotation(session)) session.transform_annotation = plain_repeat_annotation(recipe, target, *bounds, copy);
  return build_canvas_state_json(session);
}

}  // namespace

// If the recipe cannot be written, the answer still holds the denominator and "available": true.
json::Value describe_transform_availability(const engine::Document& document) {
  if (!document.last_transform) return json::Value{{"available", false}};
  auto written = engine::write_value(*document.last_transform);
  json::Value out = written.ok() ? std::move(written).value() : json::Value::object();
  const auto& row = document.last_transform->denominator;
  // Set after the recipe's own keys, so it replaces any "denominator" written there and the key is
  // present for affine recipes too.
  out["denominator"] = json::Value::array({finite_or_null(row[0]), finite_or_null(row[1]), finite_or_null(row[2])});
  out["available"] = true;
  return out;
}

Result<json::Value> handle_transform_state(PaintingSession& session, Operation, const json::Value&) {
  return describe_transform_availability(session.document);
}

// Checks the request by planning it, throws the plan away and queues the parameters; the document
// is left unchanged. A failure at any step returns before the push, so nothing is queued.
Result<json::Value> configure_free_transform_controls(PaintingSession& session, Operation, const json::Value& args) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable",
                                 "Free Transform controls require the desktop; use canvas.transform for headless editing"));
  if (session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  const json::Value parameters = args.is_object() ? args.value("parameters", json::Value()) : json::Value();
  auto request = parse_transform_target(parameters);
  if (!request.ok()) return fail(std::move(request).error());
  const engine::Document& document = session.document;
  auto scope = with_code("transform",
                         engine::open_transform_for_target(document, *request, default_movement_target(session)));
  if (!scope.ok()) return fail(std::move(scope).error());
  json::Value command{{"id", "transform.parameters"}};
  // An empty scope means the request names no owners and follows the movement options' target. Bad
  // parameters are then reported as "invalid_arguments", while a failed owner plan is reported as
  // "transform".
  if (!*scope) {
    // A quad is planned against the document and its present target. Other parameters are tried on
    // a box of 0, 0, 1, 1, which needs neither the painting library nor the document's pixels.
    if (request->parameters.quad) {
      const PaintingKernelsHold painting = painting_kernels(session);
      TAVELU_TRY(with_code("invalid_arguments",
                           engine::plan_classic_transform(painting.kernels, document, request->parameters,
                                                          default_movement_target(session))));
    } else {
      TAVELU_TRY(with_code("invalid_arguments",
                           engine::transform_matrix_from_parameters(request->parameters, {0, 0, 1, 1})));
    }
    command["value"] = parameters_value(request->parameters);
  } else {
    const PaintingKernelsHold painting = painting_kernels(session);
    TAVELU_TRY(with_code("transform", engine::plan_owner_affine_transform(painting.kernels, document, **scope,
                                                                          request->parameters)));
    command["value"] = owner_transform_arguments_to_value(**scope, request->parameters);
    // Owner ids mean something within one document, so the command carries the identity and
    // revision they were resolved against.
    command["document_identity"] = document.identity;
    command["revision"] = session.revision;
  }
  TAVELU_TRY(session.presentation.push(std::move(command)));
  return json::Value{{"queued", true}};
}

// With nothing stored, the plain path is taken, and it reports the missing transform after
// clearing the annotation.
Result<json::Value> handle_transform_repeat(PaintingSession& session, bool copy) {
  const std::optional<engine::StoredTransform>& stored = session.document.last_transform;
  if (stored && stored->target == Target::kOwners) return repeat_owner_recipe(session, copy);
  return repeat_plain_recipe(session, copy);
}

}  // namespace tavelu::application
