/*
 * Decides whether a stored transform may be accepted, starting with the numbers of its 3x3 matrix
 * and then asking whether its target agrees with the owner scope it carries.
 * validate_stored_transform applies the matrix limits to every target and passes an owner scope on
 * to validate_owner_scope, which can also be called alone. Neither changes its argument, and the
 * first check that fails decides the message.
 */
#include "engine/document/stored_transform.h"

#include <algorithm>
#include <cmath>

namespace tavelu::engine {
namespace {

constexpr uint64_t kMaxScopeIds = 16;
constexpr uint64_t kMaxId = 4294967295u;

auto refuse(const char* message) { return fail(std::string(message)); }

// Reads only the first count entries, so count must not exceed 16. Zero, ids above kMaxId and
// repeats fail: {5, 7, 5} with count 3 stops at the second 5.
bool ids_valid(const std::array<uint64_t, 16>& ids, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (ids[i] == 0 || ids[i] > kMaxId) return false;
    const auto earlier = ids.begin() + static_cast<ptrdiff_t>(i);
    if (std::find(ids.begin(), earlier, ids[i]) != earlier) return false;
  }
  return true;
}

bool matrix_within_limits(const StoredTransform& transform) {
  const auto& a = transform.matrix;
  const auto& d = transform.denominator;
  // Row by row: matrix fills the first two rows and denominator the third, so 2 and 5 are the
  // offsets.
  const double m[9] = {a[0], a[1], a[2], a[3], a[4], a[5], d[0], d[1], d[2]};
  if (!std::all_of(m, m + 9, [](double v) { return std::isfinite(v); })) return false;
  for (int k : {0, 1, 3, 4}) {
    if (std::fabs(m[k]) > 256.0) return false;
  }
  if (std::fabs(m[2]) > 4194304.0 || std::fabs(m[5]) > 4194304.0) return false;
  for (int k : {6, 7, 8}) {
    if (std::fabs(m[k]) > 16.0) return false;
  }
  // Refuses matrices that are singular or nearly so. A scale of 0.001 on both axes gives 1e-6 and
  // passes; 0.00001 gives 1e-10 and fails.
  const double determinant = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                             m[2] * (m[3] * m[7] - m[4] * m[6]);
  return std::fabs(determinant) >= 1e-8;
}

bool affine_denominator(const StoredTransform& transform) {
  return transform.denominator[0] == 0.0 && transform.denominator[1] == 0.0 && transform.denominator[2] == 1.0;
}

}  // namespace

Result<void, std::string> validate_owner_scope(const StoredOwnerScope& scope) {
  // Must come before ids_valid, because a uint8_t count can reach 255 while the arrays hold 16
  // ids.
  if (scope.layer_count > kMaxScopeIds || scope.mask_count > kMaxScopeIds) {
    return refuse("Invalid owner transform scope counts");
  }
  const bool ids_ok = ids_valid(scope.layer_ids, scope.layer_count) && ids_valid(scope.mask_ids, scope.mask_count);
  // Two shapes are accepted: layers with at most as many masks and no separate mask owner, or one
  // mask alone that names its owner layer. Two layers with three masks fit neither.
  const bool layers = scope.layer_count >= 1 && scope.mask_count <= scope.layer_count && !scope.mask_owner_layer_id;
  const bool one_mask = scope.layer_count == 0 && scope.mask_count == 1 && scope.mask_owner_layer_id &&
                        *scope.mask_owner_layer_id >= 1 && *scope.mask_owner_layer_id <= kMaxId;
  if (!ids_ok || !(layers || one_mask)) return refuse("Invalid captured raster/mask transform scope");
  return {};
}

Result<void, std::string> validate_stored_transform(const StoredTransform& transform) {
  if (!matrix_within_limits(transform)) {
    return refuse(affine_denominator(transform) ? "Combined transform exceeds affine limits"
                                                : "Invalid or unsupported projective matrix");
  }
  const bool owner_target = transform.target == StoredTransform::Target::kOwners;
  if (!owner_target && transform.owners) return refuse("Legacy transform targets cannot carry an owner scope");
  if (!owner_target) return {};
  if (!transform.owners || !affine_denominator(transform)) {
    return refuse("Owner transforms require a captured affine scope");
  }
  return validate_owner_scope(*transform.owners);
}

}  // namespace tavelu::engine
