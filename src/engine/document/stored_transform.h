#pragma once
// The last transform a document applied, kept so it can be repeated. A plain
// value the document copies and exchanges whole; the checks below are what a
// stored record must pass before a document state holding it is accepted.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"

namespace tavelu::engine {

struct StoredOwnerScope {
  std::array<uint64_t, 16> layer_ids{};
  uint8_t layer_count = 0;
  std::array<uint64_t, 16> mask_ids{};
  uint8_t mask_count = 0;
  std::optional<uint64_t> mask_owner_layer_id;

  bool operator==(const StoredOwnerScope&) const = default;
};

struct StoredTransform {
  enum class Target : uint8_t { kLayer, kSelection, kSelectionMask, kOwners };
  enum class Method : uint8_t { kNearest, kBilinear };

  std::array<double, 6> matrix{1, 0, 0, 0, 1, 0};
  std::array<double, 3> denominator{0, 0, 1};
  Target target = Target::kLayer;
  Method method = Method::kNearest;
  std::optional<StoredOwnerScope> owners;
};

// The captured scope of an owner transform: at most 16 layer and 16 mask ids,
// each 1..4294967295 and unique in its list; either layers (with no more
// masks than layers and no mask owner) or one mask with its owner layer.
Result<void, std::string> validate_owner_scope(const StoredOwnerScope& scope);
// The matrix limits, then the rules of owner targets.
Result<void, std::string> validate_stored_transform(const StoredTransform& transform);

}  // namespace tavelu::engine
