#pragma once
// The least of the per-document workflow graph that the document core needs:
// the record, deep copies of its nodes and its compact JSON size. The workflow
// subsystem owns validation, patches and execution.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tavelu::engine {

// The parameters of one node, a JSON value (an empty object by default). The
// value sits behind a pointer so that the document's headers only declare the
// JSON type; copies are deep and a moved-from value is an empty object.
class WorkflowParameters {
 public:
  WorkflowParameters();
  // Implicit, so a JSON value can be assigned directly.
  WorkflowParameters(const nlohmann::json& value);
  WorkflowParameters(nlohmann::json&& value);
  WorkflowParameters(const WorkflowParameters& other);
  WorkflowParameters(WorkflowParameters&& other) noexcept;
  WorkflowParameters& operator=(const WorkflowParameters& other);
  WorkflowParameters& operator=(WorkflowParameters&& other) noexcept;
  ~WorkflowParameters();

  const nlohmann::json& value() const;
  nlohmann::json& value();

  bool operator==(const WorkflowParameters& other) const;

 private:
  std::unique_ptr<nlohmann::json> value_;  // null: the empty object
};

struct WorkflowNode {
  uint32_t id = 0;
  std::string type;
  std::array<float, 2> position{0.0f, 0.0f};
  WorkflowParameters parameters;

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
