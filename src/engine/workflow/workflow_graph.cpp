#include "engine/workflow/workflow_graph.h"

#include "engine/forms/workflow_graph.h"

namespace tavelu::engine {

std::vector<WorkflowNode> clone_workflow_nodes(const std::vector<WorkflowNode>& nodes) { return nodes; }

uint64_t measure_workflow_graph_size(const WorkflowGraph& graph) {
  std::string text;
  text.reserve(128);
  if (!write_text(graph, text).ok()) return kWorkflowGraphUnwritableSize;
  return text.size();
}

}  // namespace tavelu::engine
