#pragma once
// JSON forms of the workflow graph: version, nodes (id, type, position and
// free JSON parameters) and edges between named ports.

#include "engine/forms/forms.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(WorkflowGraph);
TAVELU_FORM_OPERATIONS(WorkflowNode);
TAVELU_FORM_OPERATIONS(WorkflowEdge);

}  // namespace tavelu::engine
