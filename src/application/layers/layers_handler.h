#pragma once
// The layer stack's operations: add, find, rename, duplicate, move, delete,
// the merges, select, properties, multi-layer selection and clear.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_layers_action(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
