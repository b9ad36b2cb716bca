#pragma once
// The captured owner scope of an owner transform, preview, movement or
// Liquify draft: up to sixteen raster layers with the masks linked to them,
// or one raster mask with its owner layer. Captured once, re-checked before
// every use; resolved here from a transform request's target.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/stored_transform.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::engine {

struct Document;

using OwnerScope = StoredOwnerScope;

// Bytes an owner transform, movement or draft may stage at once.
inline constexpr uint64_t kOwnerStagingLimit = 201326592;

// The arguments of a transform action: the controls, optional layer ids
// (in the caller's order) and an optional mask id.
struct TransformRequest {
  TransformParameters parameters;
  std::optional<std::vector<uint64_t>> layer_ids;
  std::optional<uint64_t> mask_id;
};

std::span<const uint64_t> scope_raster_ids(const OwnerScope& scope);
std::span<const uint64_t> scope_mask_ids(const OwnerScope& scope);
bool owner_scopes_equal(const OwnerScope& a, const OwnerScope& b);

Result<OwnerScope, std::string> single_mask_owner_scope(uint64_t mask_id, uint64_t owner_layer_id);

// width x height x (4 x rasters + masks), at most 192 MiB.
Result<uint64_t, std::string> check_owner_transform_staging(uint64_t width, uint64_t height, const OwnerScope& scope);

// The scope of the mask (mask target) or of the listed layers with their
// linked masks, checked against the document and the staging limit.
Result<OwnerScope, std::string> resolve_owner_transform_scope(const Document& document,
                                                              std::optional<std::span<const uint64_t>> layer_ids,
                                                              bool mask_target, uint64_t mask_id);

// Explicit layers; a mask paint target under auto; the active layer when
// the document has raster masks and the target is layer (or auto without a
// selection); otherwise no scope: a plain target.
Result<std::optional<OwnerScope>, std::string> resolve_active_owner_transform_scope(
    const Document& document, MovementTarget target, std::optional<std::span<const uint64_t>> layer_ids);

// A request's road: a mask id names its scope; otherwise the request's
// target, or `default_target` (the movement options') when it names none.
Result<std::optional<OwnerScope>, std::string> open_transform_for_target(const Document& document,
                                                                         const TransformRequest& request,
                                                                         MovementTarget default_target);

}  // namespace tavelu::engine
