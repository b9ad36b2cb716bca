#pragma once
// Undo and redo of one history step.
//
// Stands in for the document model's undo and redo until they land there:
// it applies the steps the operations built so far record (captured tiles and
// metadata edits) and leaves any other step where it is.

#include "engine/document/document.h"

namespace tavelu::application {

// Commits a pending edit, then moves one step from undo to redo (or back).
// An empty side changes nothing.
void undo_document_edit(engine::Document& document);
void redo_document_edit(engine::Document& document);

}  // namespace tavelu::application
