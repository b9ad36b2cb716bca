#pragma once
// The seven workflow operations: the node catalog, and reading, replacing,
// patching, validating and running the document's workflow graph, and
// reading one public state for a running workflow. Only a graph that plans
// is stored, as one history step; a run is a nested pipeline.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::size_t max_workflow_patches = 256;

Result<json::Value> handle_workflow_action(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
