#pragma once
// One edit of a workflow graph: add, remove or move a node, replace its
// parameters, add or remove an edge. Patches apply to a working copy one
// after another; only the graph after the last one is checked, so a list
// may pass through states that break the limits.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "common/result.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {

struct AddNodePatch {
  WorkflowNode node;
};
struct RemoveNodePatch {
  uint32_t id = 0;
};
struct SetParametersPatch {
  uint32_t id = 0;
  WorkflowParameters parameters;
};
struct MoveNodePatch {
  uint32_t id = 0;
  std::array<float, 2> position{0.0f, 0.0f};
};
struct ConnectPatch {
  WorkflowEdge edge;
};
struct DisconnectPatch {
  WorkflowEdge edge;
};

// In the order of their "op" names.
using WorkflowPatch =
    std::variant<AddNodePatch, RemoveNodePatch, SetParametersPatch, MoveNodePatch, ConnectPatch, DisconnectPatch>;

inline constexpr std::array<std::string_view, 6> kWorkflowPatchOps = {"add_node", "remove_node", "set_parameters",
                                                                      "move_node", "connect",    "disconnect"};

// Applies one patch, moving its values into the graph; on failure ("Duplicate
// node ID", "Node does not exist", "Edge does not exist") the graph is as it
// was. Nothing else is checked.
Result<void, std::string> apply_workflow_patch(WorkflowGraph& graph, WorkflowPatch patch);

}  // namespace tavelu::engine
