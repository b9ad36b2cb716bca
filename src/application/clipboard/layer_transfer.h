#pragma once
// Layer via Copy and Layer via Cut: the selected pixels of the active layer
// become a new canvas-sized layer directly above it, as one undo step; the
// cut also empties them in the source. Without a selection the copy
// duplicates the whole layer and the cut is refused.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_layer_transfer(PaintingSession& session, Operation operation);

}  // namespace tavelu::application
