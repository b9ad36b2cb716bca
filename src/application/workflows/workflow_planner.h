#pragma once
// Turns a workflow graph into a plan: the graph checked against its limits
// and the node descriptors, its nodes in run order (unconnected ones by id),
// one pipeline step per node whose data edges became result references.
// Planning changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document.h"
#include "engine/workflow/workflow_graph.h"
#include "plugins/nodes/node_type_descriptor.h"

namespace tavelu::application {

struct PaintingSession;

struct WorkflowPlan {
  std::vector<std::uint32_t> order;
  // Steps whose arguments hold references, checked once they are resolved.
  std::vector<std::string> deferred_validation;
  // Pipeline steps {"id": "node_<id>", "action", "args", "output_schema"}.
  json::Value steps = json::Value::array();
};

inline constexpr std::string_view execution_port = "$exec";

Result<WorkflowPlan> plan_workflow(const PaintingSession& session, const engine::WorkflowGraph& graph);

// The arguments' "graph" read as a workflow graph ("invalid_arguments" with
// the reader's message), else a copy of the document's.
Result<engine::WorkflowGraph> read_workflow_graph_argument(const engine::Document& document, const json::Value& args);

// Whether an edge may join the output port to the input port, by their data
// types and enumerations.
bool port_types_compatible(const plugins::NodePort& output, const plugins::NodePort& input);

// "node_" and the id, and back: an optional "+" and decimal digits up to
// 4294967295 after "node_".
std::string node_step_id(std::uint32_t node);
std::optional<std::uint32_t> node_id_from_step_id(std::string_view step_id);

// An object with the key "$ref" anywhere inside.
bool contains_ref_key(const json::Value& value);

}  // namespace tavelu::application
