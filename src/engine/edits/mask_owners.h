#pragma once
// Raster masks that come and go with their owner: the copy of a layer's mask
// for its duplicate, the removal of the mask of a deleted layer or
// adjustment, and the one step that puts a staged change into the document.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_change.h"
#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;

enum class MaskOwnerOutcome : uint8_t { kUnchanged, kAdded, kRemoved };

// A candidate mask state and what it does to the planes.
struct StagedMaskEdit {
  MaskState masks;
  MaskOwnerOutcome outcome = MaskOwnerOutcome::kUnchanged;
  // Metadata position of the copied source mask (added) or of the removed mask.
  uint64_t position = 0;
  uint64_t new_mask_id = 0;  // added only
};

// No contact or edit is open, and the document's masks are consistent and
// render with the loaded backend.
Result<void, std::string> check_layer_owner_edit(const Document& document);

// The mask state with a copy of the mask that layer `source_index` owns,
// given to the layer `new_layer_id`; unchanged when it owns none.
Result<StagedMaskEdit, std::string> stage_layer_mask_copy(const Document& document, uint64_t source_index,
                                                          uint64_t new_layer_id);
// The mask state without the mask of this owner (the paint target falls
// back to the layer pixels when it was that mask); unchanged without one.
StagedMaskEdit stage_owner_mask_removal(const MaskState& masks, MaskOwner owner);

// The plane of the copied mask under its new id; none unless a mask is added.
std::optional<MaskPlane> copy_staged_mask_plane(const std::vector<MaskPlane>& planes, const StagedMaskEdit& edit);

// A candidate mask state that takes several masks out or puts several in at
// once (the subtree of a deleted or duplicated group).
struct StagedMaskBatch {
  MaskState masks;
  std::vector<uint64_t> removed_positions;  // ascending, in the current plane list
  std::vector<MaskPlane> added_planes;      // appended in this order, ids set
};

// Takes the removed planes out with their render entries and replay tiles,
// appends the added ones with every tile recorded, installs the mask state
// and a new storage stamp; gives the mask part of the history entry (none
// when no plane came or went).
std::optional<MaskChange> publish_mask_batch_change(Document& document, StagedMaskBatch batch);

// Appends the staged plane (added) or takes the removed mask's plane out
// with its render entry and replay tiles, installs the staged mask state and
// a new storage stamp; gives the mask part of the history entry.
std::optional<MaskChange> publish_mask_owner_change(Document& document, StagedMaskEdit edit,
                                                    std::optional<MaskPlane> plane);

}  // namespace tavelu::engine
