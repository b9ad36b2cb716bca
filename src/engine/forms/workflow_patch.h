#pragma once
// The JSON form of a workflow patch: an object whose "op" (anywhere among
// its members) names the variant and whose other members are exactly the
// variant's fields; nodes and edges in their graph form.

#include "common/json/json.h"
#include "common/result.h"
#include "engine/workflow/workflow_patch.h"

namespace tavelu::engine {

Result<WorkflowPatch, json::Error> read_workflow_patch(const json::Value& value);

}  // namespace tavelu::engine
