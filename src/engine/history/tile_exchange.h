#pragma once
// The tile step of applying a history entry: captured layer and mask tiles
// trade places with the document's pixels, so the entry then holds what the
// document held and applying it again restores the document.

#include "engine/document/document.h"
#include "engine/history/document_state.h"

namespace tavelu::engine {

// Layer tiles belong to the entry's active layer (it must exist); mask tiles
// name masks the document holds ("History owns this mask"). Changed rows
// are exchanged, their span damaged and their tiles listed for the replay.
void exchange_captured_tiles(Document& document, DocumentState& entry);

}  // namespace tavelu::engine
