/*
 * Each check returns an empty result on success, or the message for the first rule that fails. The
 * checks build on each other: a document's info check runs the density check when a density is
 * present, and a stored transform goes through the matrix check and then, for owner targets, the
 * scope check. They keep no state and change nothing.
 */
#include "engine/document/record_checks.h"

#include <cmath>
#include <cstdint>
#include <span>

namespace tavelu::engine {
namespace {

constexpr std::uint64_t kMaxOwnerId = 4294967295u;

// An empty list passes, which the scope check relies on for the side that has no ids. The pairwise
// search for duplicates is quadratic but short, since the caller caps each list at 16.
bool ids_valid(std::span<const std::uint64_t> ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 0 || ids[i] > kMaxOwnerId) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (ids[j] == ids[i]) return false;
  }
  return true;
}

double determinant(const std::array<double, 9>& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool affine_denominator(const std::array<double, 3>& row) { return row[0] == 0.0 && row[1] == 0.0 && row[2] == 1.0; }

}  // namespace

Result<void, std::string> validate_png_density(const StoredDensity& density) {
  if (density.xppu > 2147483647u || density.yppu > 2147483647u)
    return fail(std::string("PNG density axes must be between 0 and 2147483647"));
  return {};
}

Result<void, std::string> validate_document_info(const DocumentInfo& info) {
  if (info.png_density) TAVELU_TRY(validate_png_density(*info.png_density));
  if (info.resolution_ppi == 0 || info.resolution_ppi > 2400)
    return fail(std::string("Resolution must be between 1 and 2400 pixels per inch"));
  // Zero is the one accepted value without full alpha: 0xFF336699 passes, while 0x00FFFFFF is
  // refused although its alpha is zero.
  if (info.initial_background != 0 && (info.initial_background >> 24) != 0xFFu)
    return fail(std::string("Initial background must be transparent or an opaque RGB color"));
  return {};
}

Result<void, std::string> validate_projective_matrix(const std::array<double, 9>& m) {
  // Only picks the message below; the limits are the same for both kinds of matrix.
  const bool affine = m[6] == 0.0 && m[7] == 0.0 && m[8] == 1.0;
  bool valid = true;
  for (double entry : m) valid = valid && std::isfinite(entry);
  for (std::size_t i : {0u, 1u, 3u, 4u}) valid = valid && std::fabs(m[i]) <= 256.0;
  for (std::size_t i : {2u, 5u}) valid = valid && std::fabs(m[i]) <= 4194304.0;
  for (std::size_t i : {6u, 7u, 8u}) valid = valid && std::fabs(m[i]) <= 16.0;
  // For an affine matrix that only scales, this is the product of the scales: 0.001 by 0.001 gives
  // 1e-6 and passes, 0.00001 by 0.00001 gives 1e-10 and fails. A NaN fails the comparison too.
  valid = valid && std::fabs(determinant(m)) >= 1e-8;
  if (valid) return {};
  return fail(std::string(affine ? "Combined transform exceeds affine limits" : "Invalid or unsupported projective matrix"));
}

Result<void, std::string> validate_owner_scope(const StoredOwnerScope& scope) {
  // Must come before the spans, whose lengths are these counts.
  if (scope.layer_count > 16 || scope.mask_count > 16) return fail(std::string("Invalid owner transform scope counts"));
  const std::span<const std::uint64_t> layers(scope.layer_ids.data(), scope.layer_count);
  const std::span<const std::uint64_t> masks(scope.mask_ids.data(), scope.mask_count);
  // Three layers with two masks and no mask owner pass here; no layers with two masks fit neither
  // form.
  const bool owned_layers = !layers.empty() && masks.size() <= layers.size() && !scope.mask_owner_layer_id;
  const bool owned_mask = layers.empty() && masks.size() == 1 && scope.mask_owner_layer_id &&
                          *scope.mask_owner_layer_id >= 1 && *scope.mask_owner_layer_id <= kMaxOwnerId;
  if (!ids_valid(layers) || !ids_valid(masks) || !(owned_layers || owned_mask))
    return fail(std::string("Invalid captured raster/mask transform scope"));
  return {};
}

Result<void, std::string> validate_stored_transform(const StoredTransform& transform) {
  const auto& m = transform.matrix;
  const auto& d = transform.denominator;
  TAVELU_TRY(validate_projective_matrix({m[0], m[1], m[2], m[3], m[4], m[5], d[0], d[1], d[2]}));
  const bool owners = transform.target == StoredTransform::Target::kOwners;
  if (!owners && transform.owners) return fail(std::string("Legacy transform targets cannot carry an owner scope"));
  // The denominator must be exactly 0, 0, 1: a last row of 0, 0, 2 can pass the matrix check but
  // is refused here. Testing for the scope first also makes the dereference below valid.
  if (owners && (!transform.owners || !affine_denominator(d)))
    return fail(std::string("Owner transforms require a captured affine scope"));
  if (owners) TAVELU_TRY(validate_owner_scope(*transform.owners));
  return {};
}

}  // namespace tavelu::engine
