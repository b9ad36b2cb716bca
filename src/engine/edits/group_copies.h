#pragma once
// Deleting and duplicating a whole group: every raster layer, group,
// adjustment layer and raster mask under it goes, or is copied with fresh
// ids directly above it, as one history step that holds the removed or
// inserted planes. Planes move or are copied whole; nothing is read pixel by
// pixel.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;

Result<void, std::string> delete_group(Document& document, uint64_t group_id);

// The index, in the current layer list, of the layer that becomes active
// when the active layer (at `active_index`) is deleted with the listed ids:
// the surviving selected layer nearest to it (the lower on a tie), else the
// first survivor at or above it, else the nearest below.
uint64_t choose_active_after_delete(const Document& document, std::span<const uint64_t> deleted_layer_ids,
                                    uint64_t active_index, std::span<const uint64_t> selected_ids);

// The mask state without the masks of the deleted owners (the paint target
// falls back to the layer pixels when it was one), and the positions of the
// removed masks.
struct RemovedMasks {
  MaskState masks;
  std::vector<uint64_t> positions;
};
RemovedMasks remove_masks_of_items(const Document& document, std::span<const uint64_t> layer_ids,
                                   std::span<const uint64_t> group_ids, std::span<const uint64_t> adjustment_ids);

// Gives the id of the source group's copy.
Result<uint64_t, std::string> duplicate_group(Document& document, uint64_t group_id);

// Source id -> new id, in the order the copies are made.
using CopyIdMap = std::vector<std::pair<uint64_t, uint64_t>>;

// The mask state with a copy of every mask the mapped owners own, and the
// (source position, new mask id) pairs.
struct CopiedMasks {
  MaskState masks;
  std::vector<std::pair<uint64_t, uint64_t>> copies;
};
Result<CopiedMasks, std::string> copy_group_masks(const Document& document, const CopyIdMap& layers,
                                                  const CopyIdMap& groups, const CopyIdMap& adjustments);

}  // namespace tavelu::engine
