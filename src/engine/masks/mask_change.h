#pragma once
// The plane part of a history entry. Saved planes are shared with copies of
// the history and changed only after being made unique.

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

struct MaskPlaneToggle {
  uint64_t position = 0;
  SharedMaskPlane saved;  // absent: undo removes the plane at position
};

struct MaskSampleSwap {
  uint64_t position = 0;
  SharedMaskPlane saved;  // always present
};

struct MaskBatchRecord {
  std::vector<uint64_t> removal_positions;
  std::vector<std::pair<uint64_t, SharedMaskPlane>> saved_planes;
};

struct MaskBatch {
  std::shared_ptr<MaskBatchRecord> record;
};

using MaskChange = std::variant<MaskPlaneToggle, MaskSampleSwap, MaskBatch>;

// The estimated bytes a mask change holds.
uint64_t mask_change_cost(const MaskChange& change);

}  // namespace tavelu::engine
