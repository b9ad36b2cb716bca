#pragma once
// "app.describe": what an automated caller can do here: the entry actions,
// every registered action with its schemas and flags, the readable state
// resources with their output schemas, the limits and how pipelines run.
// A plain function, so every server can answer it.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

json::Value describe_application(const PaintingSession& session);

// The dispatcher's route; the arguments are not read.
Result<json::Value> handle_describe(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
