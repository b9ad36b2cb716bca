#pragma once
// Undo and redo of mask plane changes: applying a mask change performs it on
// the live plane list and rewrites the record into its own inverse.

#include "engine/masks/mask_change.h"

namespace tavelu::engine {

struct Document;

// Positions lie within the plane list by construction. Every application
// makes earlier leases stale (admitted flag cleared, a new storage stamp).
void apply_mask_history_entry(Document& document, MaskChange& change);

}  // namespace tavelu::engine
