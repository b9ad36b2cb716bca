/*
 * Applies one edit by dispatching the patch variant to the matching Apply overload. Overloads that
 * can fail do their lookup before changing anything, which leaves the graph untouched on failure.
 */
#include "engine/workflow/workflow_patch.h"

#include <algorithm>
#include <utility>

#include "common/json/json.h"

namespace tavelu::engine {

namespace {

using Outcome = Result<void, std::string>;

// The pointer goes stale once the node list grows or shrinks.
WorkflowNode* find_node(WorkflowGraph& graph, uint32_t id) {
  const auto found = std::find_if(graph.nodes.begin(), graph.nodes.end(),
                                  [&](const WorkflowNode& node) { return node.id == id; });
  return found != graph.nodes.end() ? &*found : nullptr;
}

Outcome missing_node() { return fail(std::string("Node does not exist")); }

// The overloads take the patch by mutable reference so that they can move its contents into the
// graph.
struct Apply {
  WorkflowGraph& graph;

  Outcome operator()(AddNodePatch& patch) const {
    if (find_node(graph, patch.node.id) != nullptr) return fail(std::string("Duplicate node ID"));
    graph.nodes.push_back(std::move(patch.node));
    return {};
  }
  Outcome operator()(RemoveNodePatch& patch) const {
    // Checked first because erase_if would succeed silently on an unknown id.
    if (find_node(graph, patch.id) == nullptr) return missing_node();
    std::erase_if(graph.nodes, [&](const WorkflowNode& node) { return node.id == patch.id; });
    // Edges at either end go too; otherwise they would name a node that is gone.
    std::erase_if(graph.edges, [&](const WorkflowEdge& edge) { return edge.from == patch.id || edge.to == patch.id; });
    return {};
  }
  Outcome operator()(SetParametersPatch& patch) const {
    WorkflowNode* node = find_node(graph, patch.id);
    if (node == nullptr) return missing_node();
    node->parameters = std::move(patch.parameters);
    return {};
  }
  Outcome operator()(MoveNodePatch& patch) const {
    WorkflowNode* node = find_node(graph, patch.id);
    if (node == nullptr) return missing_node();
    node->position = patch.position;
    return {};
  }
  Outcome operator()(ConnectPatch& patch) const {
    // Neither the ends nor repeats are checked, so an edge may precede its nodes in a patch list;
    // validate_workflow_graph catches leftovers.
    graph.edges.push_back(std::move(patch.edge));
    return {};
  }
  Outcome operator()(DisconnectPatch& patch) const {
    // Matches all four fields and removes only the first of several equal edges.
    const auto found = std::find(graph.edges.begin(), graph.edges.end(), patch.edge);
    if (found == graph.edges.end()) return fail(std::string("Edge does not exist"));
    graph.edges.erase(found);
    return {};
  }
};

}  // namespace

Result<void, std::string> apply_workflow_patch(WorkflowGraph& graph, WorkflowPatch patch) {
  return std::visit(Apply{graph}, patch);
}

}  // namespace tavelu::engine
