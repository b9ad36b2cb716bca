#pragma once
// The limits every workflow graph accepted into a document meets. Port
// names, types, cycles and arguments are the planner's, against the node
// descriptors; these are the graph's own.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {

inline constexpr uint32_t kWorkflowGraphVersion = 1;
inline constexpr size_t kMaxWorkflowNodes = 128;
inline constexpr size_t kMaxWorkflowEdges = 512;
inline constexpr uint64_t kMaxWorkflowGraphBytes = 524288;
inline constexpr size_t kMaxWorkflowNodeTypeBytes = 200;
inline constexpr float kMaxWorkflowCoordinate = 1000000.0f;

// The first failure, in this order: version, counts and size ("Graph
// version, node count or size exceeds limits"); node ids, parameters, types
// and positions ("Invalid node ID, position or parameters"); edge ends and
// repeated edges ("Invalid or duplicate edge reference"). Reads only.
Result<void, std::string> validate_workflow_graph(const WorkflowGraph& graph);

}  // namespace tavelu::engine
