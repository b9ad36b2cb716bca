#pragma once
// The edits of a document's raster masks: where painting goes, the samples,
// the properties, deleting a mask and applying it to its layer. Each checks
// the mask state and derives the composition before it changes anything, so
// a refusal (one message) leaves the document, its history and its damage
// as they were; each change is one undoable step. None runs while a contact
// or edit is open.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/result.h"
#include "engine/masks/mask_plane.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct Document;

// Adds a mask for `owner` with the given samples as one undoable step:
// enabled, linked, full density, no feather; unless `select` is false it
// becomes the paint target. Returns its id. Every check runs first, so a
// refusal leaves the document, its allocator and its history as they were.
Result<uint64_t, std::string> create_raster_mask(Document& document, MaskOwner owner,
                                                 const std::variant<MaskPlane::Uniform, MaskPlane::Explicit>& samples,
                                                 bool select);

// No history entry, no damage: the target is document metadata.
Result<void, std::string> set_mask_paint_target(Document& document, const PaintTarget& target);

// False when every sample keeps its value.
Result<bool, std::string> replace_raster_mask_samples(Document& document, uint64_t mask_id,
                                                      const std::variant<MaskPlane::Uniform, MaskPlane::Explicit>& samples);

// `properties` is the mask's whole metadata; its owner cannot change. A
// change of `linked` alone is recorded as a metadata edit. False when nothing
// changes.
Result<bool, std::string> set_mask_properties(Document& document, const MaskMetadata& properties);

Result<void, std::string> delete_raster_mask(Document& document, uint64_t mask_id);

// Bakes the mask's effective coverage into its owner layer's pixels through
// the compositor and removes the mask.
Result<void, std::string> apply_raster_mask(Document& document, uint64_t mask_id);

// Lists every tile of the mask as changed for the replay journal.
void record_all_mask_tiles(Document& document, uint64_t mask_id);

}  // namespace tavelu::engine
