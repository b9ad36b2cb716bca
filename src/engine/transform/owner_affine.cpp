/*
 * Carries an affine transform of captured raster layers and their linked masks, or of one mask
 * alone, from plan to sampled planes to a single undo step. Planning and sampling leave the
 * document as it is; publishing is the step that writes. Each stage runs prepare_owner_transform
 * again, because the document may have changed since the scope was captured or the plan was made.
 * Sampled outputs stay in scope order throughout, and publishing pairs them with owners and
 * pending writes by index.
 */
#include "engine/transform/owner_affine.h"

#include <algorithm>
#include <cstring>

#include "engine/composition/state_validation.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/record_checks.h"
#include "engine/history/history.h"
#include "engine/transform/movement_checks.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::engine {
namespace {

// Grows the total to enclose the box, and an empty box leaves it alone. For example, x 2 to 5, y 3
// to 6 joined with x 4 to 9, y 1 to 4 gives x 2 to 9, y 1 to 6.
void unite(std::optional<SourceBounds>& total, const std::optional<SourceBounds>& box) {
  if (!box) return;
  if (!total) {
    total = box;
    return;
  }
  total = SourceBounds{std::min(total->x0, box->x0), std::min(total->y0, box->y0), std::max(total->x1, box->x1),
                       std::max(total->y1, box->y1)};
}

// The six entries are two rows of three, so the identity reads 1 0 0, 0 1 0. Masks and pixels must
// receive them in the same order, or a linked mask would drift away from its layer.
A8AffineSampling mask_sampling(const OwnerTransformPlan& plan) {
  const AffineEntries& m = plan.matrix;
  return A8AffineSampling{static_cast<uint32_t>(plan.method), 255, m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The leading 0 is the layer mode, which keeps each owner's raster sampled as a plain layer.
AffineTransform pixel_sampling(const OwnerTransformPlan& plan) {
  const AffineEntries& m = plan.matrix;
  return AffineTransform{0, static_cast<uint32_t>(plan.method), m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The raster index must already be checked. Sizes are compared first so that the byte comparison
// never reads past the shorter plane.
bool plane_differs(const Document& document, uint64_t raster, const std::vector<uint32_t>& plane) {
  const std::vector<uint32_t>& current = document.layers.rasters[raster].pixels;
  return current.size() != plane.size() ||
         std::memcmp(current.data(), plane.data(), plane.size() * sizeof(uint32_t)) != 0;
}

// Call this only after the mask has been validated, since a missing plane is treated as a broken
// invariant and not as an ordinary refusal.
bool mask_differs(const Document& document, uint64_t mask_id, const MaskContent& content) {
  const MaskPlane* plane = find_mask_plane(document, mask_id);
  detail::require(plane != nullptr, "assertion failed: a checked mask has its plane");
  return !mask_outputs_equal(plane->samples, content);
}

// One checked owner waiting to be written. The two flags are computed before any write, while the
// document still holds the old contents and the new ones have not been moved away.
struct PendingWrite {
  OwnerMovementTarget target;
  bool plane_changed = false;
  bool mask_changed = false;
};

}  // namespace

Result<std::vector<OwnerLink>, std::string> prepare_owner_transform(const Document& document, const OwnerScope& scope) {
  TAVELU_TRY(validate_owner_scope(scope));
  TAVELU_TRY(validate_document_state(document));
  std::vector<OwnerLink> owners;
  if (scope.layer_count > 0) {
    auto resolved = resolve_owner_movement_ids(document, scope_raster_ids(scope));
    if (!resolved.ok()) return fail(std::move(resolved).error());
    std::vector<uint64_t> linked;
    // Collects the masks linked now, in owner order, to set against the captured list. The
    // comparison is by position, so current masks 7, 9 do not match captured 9, 7, and a link
    // added or removed since the capture also fails.
    for (const OwnerLink& owner : *resolved)
      if (owner.has_linked_mask) linked.push_back(owner.mask_id);
    const std::span<const uint64_t> captured = scope_mask_ids(scope);
    if (!std::equal(linked.begin(), linked.end(), captured.begin(), captured.end()))
      return fail(std::string("Captured owned linked raster-mask pairings have changed"));
    owners = std::move(resolved).value();
  } else {
    auto target = validate_owner_movement_target(document, false, 0, true, scope.mask_ids[0], false);
    if (!target.ok()) return fail(std::move(target).error());
    // A mask-only scope also pins the layer that owned the mask at capture. The mask may still
    // exist yet belong elsewhere, and a scope without a recorded owner layer is refused before its
    // value is read.
    const MaskOwner& owner = document.masks.state.items[target->mask_index].owner;
    if (owner.kind != MaskOwnerKind::kLayer || !scope.mask_owner_layer_id || owner.id != *scope.mask_owner_layer_id)
      return fail(std::string("Captured raster-mask owner has changed"));
  }
  // Only the verdict counts here; callers that need the byte count ask for it again.
  auto staged = check_owner_transform_staging(document.width, document.height, scope);
  if (!staged.ok()) return fail(std::move(staged).error());
  return owners;
}

// Measures the content of all captured layers and masks as one box, so that they share a single
// pivot and matrix instead of each turning about its own centre. Corner quads are refused first
// because the plan can hold only affine entries.
Result<OwnerTransformPlan, std::string> plan_owner_affine_transform(const PaintingKernels& kernels,
                                                                    const Document& document, const OwnerScope& scope,
                                                                    const TransformParameters& parameters) {
  if (parameters.quad) return fail(std::string(kOwnerAffineOnly));
  auto owners = prepare_owner_transform(document, scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  auto staged = check_owner_transform_staging(document.width, document.height, scope);
  if (!staged.ok()) return fail(std::move(staged).error());
  TAVELU_TRY(require_painting_affine_sampling(kernels, scope.layer_count > 0, scope.mask_count > 0));
  std::optional<SourceBounds> total;
  for (const uint64_t id : scope_raster_ids(scope)) {
    auto box = layer_content_bounds(kernels, document, id);
    if (!box.ok()) return fail(std::move(box).error());
    unite(total, *box);
  }
  for (const uint64_t id : scope_mask_ids(scope)) {
    auto box = raw_mask_content_bounds(kernels, document, id);
    if (!box.ok()) return fail(std::move(box).error());
    unite(total, *box);
  }
  // When no owner has content there is no box to unite, and the whole canvas stands in so that the
  // parameters still have a pivot to work from.
  const SourceBounds bounds = total.value_or(SourceBounds{0, 0, document.width, document.height});
  return assemble_owner_transform_plan(document, scope, parameters, bounds, *staged);
}

Result<OwnerTransformPlan, std::string> assemble_owner_transform_plan(const Document& document, const OwnerScope& scope,
                                                                      const TransformParameters& parameters,
                                                                      const SourceBounds& bounds,
                                                                      uint64_t staged_bytes) {
  // The far edges are exclusive, so x1 may equal the width, while an empty box fails. On a canvas
  // 100 wide, 0 to 100 passes and 40 to 40 does not. A canvas with a zero side therefore fails
  // here too, even with the whole-canvas fallback.
  if (!(bounds.x0 < bounds.x1 && bounds.x1 <= document.width && bounds.y0 < bounds.y1 && bounds.y1 <= document.height))
    return fail(std::string("Owner transform bounds do not match the source canvas"));
  auto matrix = transform_matrix_from_parameters(parameters, bounds);
  if (!matrix.ok()) return fail(std::move(matrix).error());
  // The mapped box itself is not kept; the call is made so that a matrix which cannot map these
  // bounds is refused at planning time.
  auto mapped = projective_bounds(projective_of(matrix->matrix), bounds);
  if (!mapped.ok()) return fail(std::move(mapped).error());
  OwnerTransformPlan plan;
  plan.scope = scope;
  plan.source_bounds = bounds;
  plan.method = parameters.method;
  plan.matrix = matrix->matrix;
  plan.pivot = matrix->pivot;
  plan.staged_bytes = staged_bytes;
  // A preview that cannot be costed does not fail the plan. The transform can still be sampled and
  // published, and the error text is kept for the caller to show.
  auto cost = estimate_owner_preview_cost(document, scope_mask_ids(scope));
  plan.preview_available = cost.ok();
  if (cost.ok()) {
    plan.preview_cost = *cost;
  } else {
    plan.preview_error = std::move(cost).error();
  }
  return plan;
}

Result<OwnerSamples, std::string> sample_owner_affine_transform(const PaintingKernels& kernels,
                                                                const Document& document,
                                                                const OwnerTransformPlan& plan, bool contact_active) {
  // Refused before any sampling, because an active contact may still be changing the planes that
  // would be read.
  if (contact_active) return fail(std::string("stroke_active: ") + kFinishContactBeforeOwnerTransform);
  auto owners = prepare_owner_transform(document, plan.scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  auto staged = check_owner_transform_staging(document.width, document.height, plan.scope);
  if (!staged.ok()) return fail(std::move(staged).error());
  TAVELU_TRY(require_painting_affine_sampling(kernels, plan.scope.layer_count > 0, plan.scope.mask_count > 0));
  OwnerSamples samples;
  // Here the owner list is empty by design, so the mask id comes from the scope and the result has
  // no rasters.
  if (plan.scope.layer_count == 0) {
    auto mask = sample_mask_affine_native(kernels, document, plan.scope.mask_ids[0], mask_sampling(plan));
    if (!mask.ok()) return fail(std::move(mask).error());
    samples.mask = MaskOutput{plan.scope.mask_ids[0], std::move(mask).value()};
    return samples;
  }
  for (const OwnerLink& owner : *owners) {
    // Owners are known by layer id, whereas planes are stored by index, so each id is looked up in
    // the current document.
    const std::optional<uint64_t> raster = raster_index_of(document, owner.layer_id);
    if (!raster) return fail(std::string("Layer does not exist"));
    auto pixels = sample_affine_pixels(kernels, document, pixel_sampling(plan), document.layers.rasters[*raster].pixels);
    if (!pixels.ok()) return fail(std::move(pixels).error());
    OwnerSampleResult result{owner.layer_id, std::move(pixels).value(), std::nullopt};
    if (owner.has_linked_mask) {
      // The linked mask uses the plan's one matrix and method, which keeps it aligned with its
      // layer. A failure at any owner drops the samples gathered so far, so callers never get a
      // partial set.
      auto mask = sample_mask_affine_native(kernels, document, owner.mask_id, mask_sampling(plan));
      if (!mask.ok()) return fail(std::move(mask).error());
      result.mask = MaskOutput{owner.mask_id, std::move(mask).value()};
    }
    samples.rasters.push_back(std::move(result));
  }
  return samples;
}

bool stored_transforms_equal(const StoredTransform& a, const StoredTransform& b) { return a == b; }

bool mask_outputs_equal(const MaskContent& a, const MaskContent& b) { return mask_contents_equal(a, b); }

Result<void, std::string> check_mask_sample_count(const MaskContent& content, uint64_t pixel_count) {
  // Content that is not an explicit plane has no sample count to compare and passes.
  const auto* plane = std::get_if<MaskPlane::Explicit>(&content);
  if (plane != nullptr && plane->size() != pixel_count) return fail(std::string("Invalid raster mask sample count"));
  return {};
}

// Works in two phases. Everything that can be refused is checked and every difference recorded
// first, then the history group is opened and the changed owners are written. Keeping new checks
// ahead of the group preserves the rule that a refused call leaves no half-written set of owners.
Result<bool, std::string> publish_owner_transform(Document& document, std::vector<OwnerSampleResult> rasters,
                                                  std::optional<MaskOutput> mask_only, const OwnerScope& scope,
                                                  const std::optional<StoredTransform>& recipe) {
  // An open group or a pending capture would mix this step's entries with those of another edit.
  if (has_pending_contact_capture(document) || document.history.open_group)
    return fail(std::string(kFinishContactBeforeOwnerTransform));
  auto owners = prepare_owner_transform(document, scope);
  if (!owners.ok()) return fail(std::move(owners).error());
  std::vector<PendingWrite> writes;
  if (scope.layer_count > 0) {
    const std::span<const uint64_t> ids = scope_raster_ids(scope);
    // The loop stops at the first mismatch, and the size test comes first so that ids is never
    // read past its end. Order matters because owners and writes are matched by index below.
    bool ordered = !mask_only && rasters.size() == ids.size();
    for (std::size_t i = 0; ordered && i < rasters.size(); ++i) ordered = rasters[i].raster_id == ids[i];
    if (!ordered) return fail(std::string("Owner publication requires the exact captured raster output order"));
    for (std::size_t i = 0; i < rasters.size(); ++i) {
      const OwnerLink& owner = (*owners)[i];
      const OwnerSampleResult& output = rasters[i];
      // An output must carry a mask exactly when its owner has a linked one, and with the same id.
      // An owner linked to mask 7 rejects both an output without a mask and one for mask 9.
      const bool matches = output.mask ? owner.has_linked_mask && owner.mask_id == output.mask->mask_id
                                       : !owner.has_linked_mask;
      if (!matches) return fail(std::string("Owner transform output does not match its captured linked mask"));
    }
    for (const OwnerSampleResult& output : rasters) {
      auto target = validate_owner_movement_target(document, true, output.raster_id, output.mask.has_value(),
                                                   output.mask ? output.mask->mask_id : 0, false);
      if (!target.ok()) return fail(std::move(target).error());
      // Passing true also enforces the position lock, and this call proves the raster index that
      // plane_differs then relies on.
      TAVELU_TRY(check_rasters_unlocked_for_transform(document, target->raster_index, output.pixels, true));
      if (output.mask) TAVELU_TRY(check_mask_sample_count(output.mask->content, document.pixel_count()));
      writes.push_back(PendingWrite{*target, plane_differs(document, target->raster_index, output.pixels),
                                    output.mask && mask_differs(document, output.mask->mask_id, output.mask->content)});
    }
  } else {
    if (!rasters.empty() || !mask_only || mask_only->mask_id != scope.mask_ids[0])
      return fail(std::string("Mask-only publication requires exactly its captured raw mask output"));
    TAVELU_TRY(check_mask_sample_count(mask_only->content, document.pixel_count()));
    auto target = validate_owner_movement_target(document, false, 0, true, mask_only->mask_id, false);
    if (!target.ok()) return fail(std::move(target).error());
    writes.push_back(PendingWrite{*target, false, mask_differs(document, mask_only->mask_id, mask_only->content)});
  }
  // A new recipe is enough for an undo step even if no sample changed, for instance when the
  // transform maps the content onto itself.
  const bool recipe_differs =
      recipe && (!document.last_transform || !stored_transforms_equal(*document.last_transform, *recipe));
  const bool any = recipe_differs || std::any_of(writes.begin(), writes.end(), [](const PendingWrite& write) {
                     return write.plane_changed || write.mask_changed;
                   });
  if (!any) return false;

  TAVELU_TRY(open_layer_history_group(document));
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const PendingWrite& write = writes[i];
    // Skipping unchanged owners keeps them out of the history. The index still advances, so writes
    // and rasters stay paired.
    if (!write.plane_changed && !write.mask_changed) continue;
    std::optional<std::vector<uint32_t>> plane;
    std::optional<MaskContent> mask;
    if (scope.layer_count > 0) {
      // Contents are moved out only now, after all comparisons are done. Both parts are handed
      // over even if just one changed, and the flags tell the commit which of them differs.
      plane = std::move(rasters[i].pixels);
      if (rasters[i].mask) mask = std::move(rasters[i].mask->content);
    } else {
      mask = std::move(mask_only->content);
    }
    commit_owner_movement(document, write.target, std::move(plane), std::move(mask), write.plane_changed,
                          write.mask_changed);
  }
  // Recorded before the group closes, so that undo takes back the recipe together with the planes
  // it describes.
  if (recipe_differs) {
    MetadataEdit edit = LastTransformEdit{*recipe};
    push_metadata_history(document, edit);
  }
  detail::require(close_layer_history_group(document).ok(), "assertion failed: the opened group closes");
  return true;
}

// Takes the scope from the recipe itself, so the outputs are checked against the same owners that
// a later repeat would use. The target and the presence of the scope are tested before it is
// dereferenced.
Result<bool, std::string> publish_owner_transform_recipe(Document& document, std::vector<OwnerSampleResult> rasters,
                                                         std::optional<MaskOutput> mask_only,
                                                         const StoredTransform& recipe) {
  TAVELU_TRY(validate_stored_transform(recipe));
  if (recipe.target != StoredTransform::Target::kOwners)
    return fail(std::string("Owner publication requires an owner-scoped repeat recipe"));
  if (!recipe.owners) return fail(std::string("Owner transform recipe has no captured scope"));
  return publish_owner_transform(document, std::move(rasters), std::move(mask_only), *recipe.owners, recipe);
}

StoredTransform owner_recipe(const OwnerTransformPlan& plan) {
  StoredTransform recipe;
  recipe.matrix = plan.matrix;
  // A bottom row of 0, 0, 1 makes the divisor 1 at every point, which keeps the stored matrix
  // affine.
  recipe.denominator = {0, 0, 1};
  recipe.target = StoredTransform::Target::kOwners;
  recipe.method = plan.method;
  recipe.owners = plan.scope;
  return recipe;
}

}  // namespace tavelu::engine
