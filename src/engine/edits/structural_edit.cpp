/*
 * Wraps a caller's change in a single history entry that is opened before the change and completed
 * after it.
 */
#include "engine/edits/structural_edit.h"

#include <utility>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/history/history.h"

namespace tavelu::engine {

void commit_structural_edit(Document& document, std::optional<CompositionState> derived,
                            const std::function<StorageChange(Document&)>& apply) {
  // A stroke in progress becomes its own step, before the snapshot sees it.
  commit_pending_history_entry(document);
  document.history.pending =
      new_metadata_history_entry(snapshot_document_state(document), std::nullopt, document.layers.active);
  StorageChange change = apply(document);
  // The entry must still be pending here, so apply must not commit history itself; its storage
  // parts are known only once it returns.
  document.history.pending->raster_part = std::move(change.raster_part);
  document.history.pending->mask_part = std::move(change.mask_part);
  if (derived) install_composition_state(document, std::move(*derived));
  mark_all_layer_tiles_changed(document);
  commit_pending_document_state(document);
}

}  // namespace tavelu::engine
