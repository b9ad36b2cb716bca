#pragma once
// Checks of the invariants every mask operation keeps. Each answers nothing or the
// first message that applies, and changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

// Ids of the possible mask owners in the document.
struct MaskOwnerIds {
  std::vector<uint64_t> layers;
  std::vector<uint64_t> groups;
  std::vector<uint64_t> adjustments;
};

// Version, count, allocator, ids, owners, properties and the paint target.
Result<void, std::string> validate_raster_mask_metadata(const MaskState& state, const MaskOwnerIds& owners);
// 1..4096 per side and width * height * masks within the sample budget.
Result<void, std::string> check_mask_budget(uint64_t width, uint64_t height, uint64_t mask_count);
// Planes follow the metadata ids in order and explicit planes hold the canvas.
Result<void, std::string> check_mask_planes(const MaskState& state, const std::vector<MaskPlane>& planes,
                                            uint64_t width, uint64_t height);

}  // namespace tavelu::engine
