#pragma once
// Recording steps: the pending before-state of the edit in progress, pushes
// onto the undo side with trimming, metadata edits and layer history groups.

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/document/document.h"
#include "engine/history/document_state.h"

namespace tavelu::engine {

// Records a new step: append to undo, discard redo, trim undo to the budget.
void push_history_entry(Document& document, DocumentState entry);

// Ends the edit in progress: a pending before-state that records a change
// becomes a step (or joins the open group); one that records nothing is
// dropped. The contact bookkeeping is reset either way.
void commit_pending_history_entry(Document& document);

// Commits what is pending, then opens a fresh, empty before-state for `layer`.
void begin_pending_edit(Document& document, uint64_t layer);

// A Composition entry with a raster part and the Composition's estimate as cost.
DocumentState new_metadata_history_entry(Composition composition, std::optional<RasterPart> raster_part,
                                         uint64_t active_layer);

// Exchanges the edit's value with the document's; structural variants bump
// the composition generation.
void exchange_metadata_edit(Document& document, MetadataEdit& edit);
// Applies the edit and records the old value as one step.
void push_metadata_history(Document& document, MetadataEdit& edit);

// Fails with "A layer history group is already open".
Result<void, std::string> open_layer_history_group(Document& document);
// Fails with "No layer history group is open"; an empty group records nothing.
Result<void, std::string> close_layer_history_group(Document& document);

}  // namespace tavelu::engine
