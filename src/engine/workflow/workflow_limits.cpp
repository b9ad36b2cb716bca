/*
 * Checks a graph in three passes, stopping at the first failure: totals, then nodes, then edges.
 * The node pass collects the ids that the edge pass looks up, so it must finish first.
 */
#include "engine/workflow/workflow_limits.h"

#include <cmath>
#include <set>
#include <string_view>
#include <tuple>

#include "common/json/json.h"

namespace tavelu::engine {

namespace {

bool coordinate_in_range(float value) { return std::isfinite(value) && std::fabs(value) <= kMaxWorkflowCoordinate; }

}  // namespace

Result<void, std::string> validate_workflow_graph(const WorkflowGraph& graph) {
  // Counts first: an over-long list is refused before its text is written.
  if (graph.version != kWorkflowGraphVersion || graph.nodes.size() > kMaxWorkflowNodes ||
      graph.edges.size() > kMaxWorkflowEdges || measure_workflow_graph_size(graph) > kMaxWorkflowGraphBytes)
    return fail(std::string("Graph version, node count or size exceeds limits"));
  std::set<uint32_t> ids;
  for (const WorkflowNode& node : graph.nodes) {
    // insert reports false for an id already seen. Parameters never set read as an empty object
    // and pass.
    if (!ids.insert(node.id).second || !node.parameters.value().is_object() ||
        node.type.size() > kMaxWorkflowNodeTypeBytes || !coordinate_in_range(node.position[0]) ||
        !coordinate_in_range(node.position[1]))
      return fail(std::string("Invalid node ID, position or parameters"));
  }
  // The views point into the graph's own strings, which outlive this set. All four fields form the
  // key, so two edges between the same nodes pass if either port differs.
  std::set<std::tuple<uint32_t, std::string_view, uint32_t, std::string_view>> edges;
  for (const WorkflowEdge& edge : graph.edges) {
    if (!ids.contains(edge.from) || !ids.contains(edge.to) ||
        !edges.emplace(edge.from, edge.output, edge.to, edge.input).second)
      return fail(std::string("Invalid or duplicate edge reference"));
  }
  return {};
}

}  // namespace tavelu::engine
