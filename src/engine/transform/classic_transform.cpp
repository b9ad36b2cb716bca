/*
 * Carries a projective transform of the active layer, the selection or the selection mask from
 * parameters to the document. Planning settles the target, measures its source box and derives the
 * matrix; sampling takes the plan's numbers and returns new planes without touching the document.
 * Committing checks those planes, then writes what differs under a history entry of its own. The
 * recipe made from a plan is what the commit stores as the last transform.
 */
#include "engine/transform/classic_transform.h"

#include <cstring>

#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/document/record_checks.h"
#include "engine/edits/canvas_geometry.h"
#include "engine/edits/edit_refusals.h"
#include "engine/history/history.h"
#include "engine/transform/movement_checks.h"

namespace tavelu::engine {

// The plan keeps the nine row-major elements in two parts, the first six in params and the bottom
// row apart; this joins them in the order planning split them.
ProjectiveMatrix ClassicTransformPlan::matrix() const {
  return {params.a, params.b, params.c, params.d, params.e, params.f, row[0], row[1], row[2]};
}

// An explicit target is returned as it is, even a selection target with no selection present; only
// auto_target looks at the document.
MovementTarget effective_classic_target(const Document& document, MovementTarget target) {
  if (target != MovementTarget::auto_target) return target;
  return document.selection.current ? MovementTarget::selection : MovementTarget::layer;
}

StoredTransform::Target stored_target_of(MovementTarget target) {
  switch (target) {
    case MovementTarget::selection: return StoredTransform::Target::kSelection;
    case MovementTarget::selection_mask: return StoredTransform::Target::kSelectionMask;
    // Also catches auto_target, so the target has to be resolved before it gets here, as planning
    // does.
    default: return StoredTransform::Target::kLayer;
  }
}

Result<ClassicTransformPlan, std::string> plan_classic_transform(const PaintingKernels& kernels,
                                                                 const Document& document,
                                                                 const TransformParameters& parameters,
                                                                 MovementTarget default_target) {
  // The target named in the parameters wins over the caller's default, and either may be
  // auto_target; from here on it is resolved, so the plan never holds auto_target.
  const MovementTarget target = effective_classic_target(document, parameters.target.value_or(default_target));
  auto bounds = classic_transform_source_bounds(kernels, document, target);
  if (!bounds.ok()) return fail(std::move(bounds).error());
  auto matrix = projective_matrix_from_parameters(parameters, *bounds);
  if (!matrix.ok()) return fail(std::move(matrix).error());
  auto corners = projective_bounds(matrix->matrix, *bounds);
  if (!corners.ok()) return fail(std::move(corners).error());
  const ProjectiveMatrix& m = matrix->matrix;
  ClassicTransformPlan plan;
  plan.row = {m[6], m[7], m[8]};
  // These numbers steer sample_classic_transform: 0 samples pixels alone, 1 the selection and the
  // pixels, 2 the selection alone.
  const uint32_t mode = target == MovementTarget::layer ? 0 : target == MovementTarget::selection ? 1 : 2;
  plan.params = AffineTransform{mode, static_cast<uint32_t>(parameters.method), m[0], m[1], m[2], m[3], m[4], m[5]};
  plan.pivot = matrix->pivot;
  plan.bounds = *bounds;
  plan.target = target;
  plan.corners = *corners;
  return plan;
}

Result<SourceBounds, std::string> classic_transform_source_bounds(const PaintingKernels& kernels,
                                                                  const Document& document, MovementTarget target) {
  target = effective_classic_target(document, target);
  // Resolved for a layer target too, though its box is then replaced, so a refusal here stops
  // layer transforms as well.
  auto region = resolve_movement_source_region(document, target);
  if (!region.ok()) return fail(std::move(region).error());
  if (target != MovementTarget::layer) return region;
  // A layer's box is that of its content rather than the whole region; a layer with no such
  // content has no box and is refused.
  auto content = native_affine_content_bounds(kernels, document, document.layers.rasters[document.layers.active].pixels);
  if (!content.ok()) return fail(std::move(content).error());
  if (!*content) return fail(std::string("Layer transform requires nontransparent pixels"));
  return **content;
}

Result<ClassicSample, std::string> sample_classic_transform(const PaintingKernels& kernels, const Document& document,
                                                            const AffineTransform& params,
                                                            const std::array<double, 3>& row) {
  // Starts as the unchanged outcome: no new pixels and both present selections. The previous
  // selection stays so in every mode.
  ClassicSample sample{std::nullopt, document.selection.current, document.selection.previous};
  const ProjectiveMatrix m{params.a, params.b, params.c, params.d, params.e, params.f, row[0], row[1], row[2]};
  // Scaling all nine elements alike moves nothing: with 2 on the diagonal and 0 elsewhere, x maps
  // to 2x / 2 = x. Returning early avoids resampling.
  if (is_positive_identity_multiple(m)) return sample;
  if (params.mode == 1 || params.mode == 2) {
    auto selection = sample_selection_transform(kernels, document, params, row);
    if (!selection.ok()) return fail(std::move(selection).error());
    // Held in the sample only, so the pixel step below still reads the document with its selection
    // as it was before the transform.
    sample.current = std::move(selection).value();
  }
  if (params.mode == 0 || params.mode == 1) {
    auto pixels =
        sample_transform_pixels(kernels, document, params, row, document.layers.rasters[document.layers.active].pixels);
    if (!pixels.ok()) return fail(std::move(pixels).error());
    sample.pixels = std::move(pixels).value();
  }
  return sample;
}

Result<void, std::string> check_classic_transform_commit(const Document& document,
                                                         const std::optional<std::vector<uint32_t>>& pixels,
                                                         const SharedSelectionWire& current,
                                                         const SharedSelectionWire& previous) {
  // The mask and lock checks concern pixel writes, so a commit without pixels skips both. An
  // absent selection plane passes the size check below.
  if (pixels && has_raster_masks(document)) return fail(std::string(kMasksUnsupportedMessage));
  for (const SharedSelectionWire* selection : {&current, &previous}) {
    if (*selection && ((*selection)->width != document.width || (*selection)->height != document.height))
      return fail(std::string("Selection dimensions differ from the document"));
  }
  if (pixels) TAVELU_TRY(check_rasters_unlocked_for_transform(document, document.layers.active, *pixels, true));
  return {};
}

Result<void, std::string> commit_classic_transform(Document& document, std::optional<std::vector<uint32_t>> pixels,
                                                   SharedSelectionWire current, SharedSelectionWire previous,
                                                   std::optional<StoredTransform> recipe) {
  // Every check that can refuse runs before the first write, so a failed commit leaves the
  // document and its history as they were.
  if (recipe) TAVELU_TRY(validate_stored_transform(*recipe));
  TAVELU_TRY(check_classic_transform_commit(document, pixels, current, previous));
  const uint64_t active = document.layers.active;
  const bool selection_changes =
      !selections_equal(document.selection.current, document.selection.previous, current, previous);
  // An absent recipe counts as a value: when a last transform is stored, committing without one is
  // a change and clears it.
  const bool recipe_changes = recipe != document.last_transform;
  const std::vector<uint32_t>& plane = document.layers.rasters[active].pixels;
  // Sizes are compared first, since memcmp reads the length of the present plane from both
  // buffers.
  const bool pixels_change =
      pixels && (pixels->size() != plane.size() ||
                 std::memcmp(pixels->data(), plane.data(), plane.size() * sizeof(uint32_t)) != 0);
  // With nothing to change, this succeeds before the pending history entry is closed, so no empty
  // step is added.
  if (!selection_changes && !recipe_changes && !pixels_change) return {};

  // Closes whatever entry was still pending, so that this transform does not merge into it.
  commit_pending_history_entry(document);
  if (selection_changes || recipe_changes) {
    // The snapshot has to be taken before the writes below, while the document still holds the old
    // selections and last transform.
    document.history.pending = new_metadata_history_entry(snapshot_document_state(document), std::nullopt, active);
  } else {
    // When only pixels change, the entry starts with just the active layer's index and no snapshot
    // of the document.
    DocumentState entry;
    entry.active_layer = active;
    document.history.pending = std::move(entry);
  }
  // Done after the comparison above, which reads the present plane through a reference, and after
  // the new entry is pending.
  if (pixels_change) (void)replace_layer_plane(document, active, std::move(*pixels));
  if (selection_changes) {
    document.selection.current = std::move(current);
    document.selection.previous = std::move(previous);
  }
  document.last_transform = std::move(recipe);
  commit_pending_history_entry(document);
  return {};
}

StoredTransform classic_recipe(const ClassicTransformPlan& plan) {
  StoredTransform recipe;
  recipe.matrix = {plan.params.a, plan.params.b, plan.params.c, plan.params.d, plan.params.e, plan.params.f};
  recipe.denominator = plan.row;
  recipe.target = stored_target_of(plan.target);
  // The number passes through unchanged from the parameters' method, so both enums must number
  // their methods alike.
  recipe.method = static_cast<StoredTransform::Method>(plan.params.sampling);
  return recipe;
}

}  // namespace tavelu::engine
