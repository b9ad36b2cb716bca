#pragma once
// The group operations: the query, and the structural edits (create, create
// from the selection, properties, move, ungroup, ungroup the active layer's
// parent, delete, duplicate, merge, select the group's layers), each one
// step of the group engine rendered at once and answered with the canvas
// state and the keys that name what changed.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_group_action(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
