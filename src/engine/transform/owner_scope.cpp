/*
 * Turns a transform request, or the document's own paint target, into a checked list of raster
 * layer ids and mask ids. Control runs from open_transform_for_target through
 * resolve_active_owner_transform_scope to resolve_owner_transform_scope, which looks the ids up in
 * the document and fills the scope. A scope leaves that last step after both validate_owner_scope
 * and the staging limit have accepted it. An empty optional is a success that means no owner scope
 * applies, while a failure carries a message.
 */
#include "engine/transform/owner_scope.h"

#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/document/record_checks.h"
#include "engine/transform/owner_movement.h"

namespace tavelu::engine {

// The span points into `scope`, so the scope must outlive it. The count is capped at 16, so a
// larger stored count cannot carry the span past sixteen ids.
std::span<const uint64_t> scope_raster_ids(const OwnerScope& scope) {
  return {scope.layer_ids.data(), std::min<std::size_t>(scope.layer_count, 16)};
}

std::span<const uint64_t> scope_mask_ids(const OwnerScope& scope) {
  return {scope.mask_ids.data(), std::min<std::size_t>(scope.mask_count, 16)};
}

bool owner_scopes_equal(const OwnerScope& a, const OwnerScope& b) { return a == b; }

// Puts the mask id in slot 0 and names the owner in mask_owner_layer_id, not in the raster list,
// so the owner's pixels do not count towards staging.
Result<OwnerScope, std::string> single_mask_owner_scope(uint64_t mask_id, uint64_t owner_layer_id) {
  OwnerScope scope;
  scope.mask_ids[0] = mask_id;
  scope.mask_count = 1;
  scope.mask_owner_layer_id = owner_layer_id;
  TAVELU_TRY(validate_owner_scope(scope));
  return scope;
}

Result<uint64_t, std::string> check_owner_transform_staging(uint64_t width, uint64_t height, const OwnerScope& scope) {
  TAVELU_TRY(validate_owner_scope(scope));
  // Four bytes per raster pixel and one per mask sample. Two layers and one mask make 9; at 4000 x
  // 3000 that is 108,000,000 bytes, which passes. Five layers make 20, thus 240,000,000 bytes,
  // which is refused.
  const uint64_t per_pixel = 4 * uint64_t{scope.layer_count} + scope.mask_count;
  uint64_t pixels = 0;
  uint64_t bytes = 0;
  // Both products are checked for wrapping, since a wrapped size could come out small and slip
  // under the limit.
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, per_pixel, &bytes))
    return fail(std::string("Owner transform staging size overflows"));
  if (bytes > kOwnerStagingLimit) return fail(std::string("Owner transform staging exceeds the 192 MiB limit"));
  return bytes;
}

Result<OwnerScope, std::string> resolve_owner_transform_scope(const Document& document,
                                                              std::optional<std::span<const uint64_t>> layer_ids,
                                                              bool mask_target, uint64_t mask_id) {
  TAVELU_TRY(validate_document_state(document));
  OwnerScope scope;
  if (mask_target) {
    // A list that is present but empty still counts as given and is refused here.
    if (layer_ids) return fail(std::string("Raster and mask-only transform targets cannot be combined"));
    auto target = validate_owner_movement_target(document, false, 0, true, mask_id, false);
    if (!target.ok()) return fail(std::move(target).error());
    const MaskOwner& owner = document.masks.state.items[target->mask_index].owner;
    if (owner.kind != MaskOwnerKind::kLayer) return fail(std::string("Group raster-mask geometry is not supported"));
    auto single = single_mask_owner_scope(mask_id, owner.id);
    if (!single.ok()) return fail(std::move(single).error());
    scope = *single;
  } else {
    const std::span<const uint64_t> ids = layer_ids.value_or(std::span<const uint64_t>{});
    auto owners = resolve_owner_movement_ids(document, ids);
    if (!owners.ok()) return fail(std::move(owners).error());
    // This must come before the loop, which writes by a running index without a check of its own.
    // Each owner adds at most one mask, so the one test bounds both lists.
    if (owners->size() > 16) return fail(std::string("Owner transform scope exceeds sixteen raster or mask IDs"));
    for (const OwnerLink& owner : *owners) {
      scope.layer_ids[scope.layer_count++] = owner.layer_id;
      if (owner.has_linked_mask) scope.mask_ids[scope.mask_count++] = owner.mask_id;
    }
    TAVELU_TRY(validate_owner_scope(scope));
  }
  // The byte count itself is dropped here; just its success matters.
  auto staged = check_owner_transform_staging(document.width, document.height, scope);
  if (!staged.ok()) return fail(std::move(staged).error());
  return scope;
}

Result<std::optional<OwnerScope>, std::string> resolve_active_owner_transform_scope(
    const Document& document, MovementTarget target, std::optional<std::span<const uint64_t>> layer_ids) {
  const auto scope_of = [&](Result<OwnerScope, std::string> resolved) -> Result<std::optional<OwnerScope>, std::string> {
    if (!resolved.ok()) return fail(std::move(resolved).error());
    return std::optional<OwnerScope>(std::move(resolved).value());
  };
  // Explicit layers win over `target` and over the paint target.
  if (layer_ids) return scope_of(resolve_owner_transform_scope(document, layer_ids, false, 0));
  const PaintTarget& paint = document.masks.state.target;
  if (target == MovementTarget::auto_target && paint.kind == PaintTarget::Kind::kMask)
    return scope_of(resolve_owner_transform_scope(document, std::nullopt, true, paint.mask_id));
  const bool whole_layer = target == MovementTarget::layer ||
                           (target == MovementTarget::auto_target && document.selection.current == nullptr);
  if (whole_layer && !document.masks.state.items.empty()) {
    // `active` is a named local because the span borrows its address for the length of the call.
    const uint64_t active = document.layers.records.at(document.layers.active).id;
    return scope_of(resolve_owner_transform_scope(document, std::span<const uint64_t>(&active, 1), false, 0));
  }
  return std::optional<OwnerScope>();
}

Result<std::optional<OwnerScope>, std::string> open_transform_for_target(const Document& document,
                                                                         const TransformRequest& request,
                                                                         MovementTarget default_target) {
  std::optional<std::span<const uint64_t>> layer_ids;
  if (request.layer_ids) layer_ids = std::span<const uint64_t>(*request.layer_ids);
  // The mask id decides before any target is read. The layer list is still passed along, so that a
  // request naming both fails in the resolver.
  if (request.mask_id) {
    auto scope = resolve_owner_transform_scope(document, layer_ids, true, *request.mask_id);
    if (!scope.ok()) return fail(std::move(scope).error());
    return std::optional<OwnerScope>(std::move(scope).value());
  }
  return resolve_active_owner_transform_scope(document, request.parameters.target.value_or(default_target),
                                              layer_ids);
}

}  // namespace tavelu::engine
