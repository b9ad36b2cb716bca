#pragma once
// Applying history entries, and undo and redo. Application exchanges every
// part of the entry with the document, so the returned entry is the exact
// inverse and applying it restores the document.

#include "engine/history/document_state.h"

namespace tavelu::engine {

struct Document;

// Needs no pending before-state; always sets `modified`. Inconsistencies
// between entry and document are programming errors.
DocumentState apply_history_entry(Document& document, DocumentState entry);

// Commits what is pending, then moves one step from undo to redo (or back).
// An empty side changes nothing.
void undo_document_edit(Document& document);
void redo_document_edit(Document& document);

}  // namespace tavelu::engine
