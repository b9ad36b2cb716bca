#pragma once
// A document's raster masks: their metadata, raw planes and render entries,
// all in the same order, and the stamp of the mask storage.

#include <cstdint>
#include <vector>

#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct MaskStorage {
  MaskState state;
  std::vector<MaskPlane> planes;
  std::vector<MaskRenderEntry> render_entries;
  // Taken from the process-wide counter whenever planes are added, removed
  // or replaced; leases carry the stamp they were issued under.
  uint64_t storage_stamp = 0;
};

}  // namespace tavelu::engine
