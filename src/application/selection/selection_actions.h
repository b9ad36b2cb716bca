#pragma once
// The fourteen selection operations: shapes, the whole canvas and its
// inverse, painted pixels, deselect and reselect, the edge operations and
// selection by colour, each computed by the painting library's selection
// kernels and committed as one undoable step; and the selection's state.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_selection_action(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
