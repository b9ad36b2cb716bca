#pragma once
// The last transform a document applied, kept so it can be repeated. A plain
// value: the document only copies and exchanges it whole.

#include <array>
#include <cstdint>
#include <optional>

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

  bool operator==(const StoredTransform&) const = default;
};

}  // namespace tavelu::engine
