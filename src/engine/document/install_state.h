#pragma once
// Putting a Composition back into a live document (undo, redo, atomic
// rollback, project and replay loading): every non-pixel part is replaced by
// the state's and the composition derived again. Pixels, mask planes, the
// canvas size, the history and the active layer stay as they are.

#include "engine/document/composition.h"

namespace tavelu::engine {

struct Document;

// Does not fail: a graph that does not validate leaves `compiled_graph`
// empty, and a failed composition refresh is not reported.
void install_document_state(Document& document, Composition state);

// Keeps, in order, the mask render entries of masks the metadata still lists.
void retain_records_of_existing_rasters(Document& document);

}  // namespace tavelu::engine
