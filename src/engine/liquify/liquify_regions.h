#pragma once
// The area a Liquify draft has not resampled yet: four slots, one per arm
// of a push, each the union of what that arm reported. A flush cuts their
// union into disjoint rectangles so that no pixel is sampled twice.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavelu/abi.h"

namespace tavelu::engine {

struct LiquifyDirtySet {
  std::array<std::optional<EditRegion>, 4> slots;

  bool empty() const;
};

// At most seven bands of at most four intervals.
inline constexpr uint64_t kLiquifyMaxFlushRects = 28;

// The i-th rectangle joins slot i (smallest x and y, largest right and
// bottom edge); an empty slot takes it as it is.
void merge_liquify_dirty_set(LiquifyDirtySet& set, std::span<const EditRegion> report);
// Every present slot of `other` into the same slot of `set`.
void merge_liquify_dirty_sets(LiquifyDirtySet& set, const LiquifyDirtySet& other);

// Disjoint rectangles covering the union of the non-empty slots exactly:
// bands between the sorted distinct top and bottom edges, the covering
// intervals of each band merged where they overlap or touch, and a
// rectangle continued from the band above when it has the same columns.
std::vector<EditRegion> split_liquify_dirty_set(const LiquifyDirtySet& set);

}  // namespace tavelu::engine
