#pragma once
// The least of the per-document workflow graph that the document core needs:
// the record, deep copies of its nodes and its compact JSON size. The workflow
// subsystem owns validation, patches and execution.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/json/json.h"

namespace tavelu::engine {

struct WorkflowNode {
  uint32_t id = 0;
  std::string type;
  std::array<float, 2> position{0.0f, 0.0f};
  json::Value parameters = json::Value::object();

  bool operator==(const WorkflowNode&) const = default;
};

struct WorkflowEdge {
  uint32_t from = 0;
  std::string output;
  uint32_t to = 0;
  std::string input;

  bool operator==(const WorkflowEdge&) const = default;
};

struct WorkflowGraph {
  uint32_t version = 1;
  std::vector<WorkflowNode> nodes;
  std::vector<WorkflowEdge> edges;

  bool operator==(const WorkflowGraph&) const = default;
};

// Deep copies in the same order.
std::vector<WorkflowNode> clone_workflow_nodes(const std::vector<WorkflowNode>& nodes);

// Size of a graph larger than any accepted one, reported when writing fails.
inline constexpr uint64_t kWorkflowGraphUnwritableSize = 524289;

// Byte length of the graph's compact JSON text (engine/forms/workflow_graph.h);
// kWorkflowGraphUnwritableSize when it cannot be written.
uint64_t measure_workflow_graph_size(const WorkflowGraph& graph);

}  // namespace tavelu::engine
