#pragma once
// The one order every structural edit (layers, groups, masks, adjustments,
// canvas geometry) follows once its candidates have derived: commit what is
// pending, snapshot, apply, install, mark every layer tile for the replay,
// commit one history step and damage the whole canvas. Everything that can
// refuse runs before it, on copies, so a refused edit changes nothing.

#include <functional>
#include <optional>

#include "engine/composition/composition_state.h"
#include "engine/history/document_state.h"
#include "engine/masks/mask_change.h"

namespace tavelu::engine {

struct Document;

// What an edit did to the pixel storage, for its history entry.
struct StorageChange {
  std::optional<RasterPart> raster_part;
  std::optional<MaskChange> mask_part;
};

// `apply` changes the document and reports its storage change. While it
// runs, the snapshot is the pending before-state (so pixel writes it makes
// are captured into the same step, under the active layer it started with).
// `derived` is installed after it; canvas geometry, which changes no input
// of the composition, passes none.
void commit_structural_edit(Document& document, std::optional<CompositionState> derived,
                            const std::function<StorageChange(Document&)>& apply);

}  // namespace tavelu::engine
