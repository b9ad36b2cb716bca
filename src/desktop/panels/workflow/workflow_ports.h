#pragma once
// The ports of a workflow node: which of its descriptor's inputs a node
// shows, placeholders for ports its edges name but its type lacks, the pin
// labels, and the rule that accepts or refuses a new wire (types, cycles,
// one wire per data input).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "engine/workflow/workflow_graph.h"
#include "ui/node_graph/graph.h"

namespace tavelu::desktop {

struct WorkflowNodeEntries {
  std::vector<WorkflowPortEntry> inputs;
  std::vector<WorkflowPortEntry> outputs;
};

// The index of the next input, at or after `from`, that a node shows: the
// execution port, a required one, one with a value in `parameters`, or one
// an edge into node `id` names.
std::optional<std::size_t> next_shown_input_entry(std::span<const WorkflowPortEntry> inputs, std::size_t from,
                                                  const json::Value& parameters, std::uint32_t id,
                                                  std::span<const engine::WorkflowEdge> edges);

// A node's inputs and outputs from its type's descriptor (none for a type
// the catalogue lacks), then a placeholder of type "any" for each port an
// edge of node `id` names that is not there.
WorkflowNodeEntries collect_node_parameter_entries(std::string_view type, const json::Value& parameters,
                                                   std::uint32_t id, const application::NodeDescriptorMap& catalogue,
                                                   std::span<const engine::WorkflowEdge> edges);

// English labels, translated by the caller: an input's title (or
// "Execution Order"), an output's title (or "Execution Complete", "Full
// Result"), and the hover text "name · type".
std::string input_pin_title(const WorkflowPortEntry& entry);
std::string output_pin_title(const WorkflowPortEntry& entry);
std::string pin_hover_text(const WorkflowPortEntry& entry);
// A port made for an edge whose type lacks it: "name (Unavailable)".
bool placeholder_port(const WorkflowPortEntry& entry);
// Execution pins in the text colour, every other one in the accent.
bool execution_pin(const WorkflowPortEntry& entry);

// A new wire from an output to an input: refused with "Incompatible Port
// Types" or "Cannot Create a Cycle" (the model unchanged), else added; a
// data input first loses its other wire and its literal value.
std::optional<std::string> connect_workflow_ports(WorkflowNodeModel& model, ui::node_graph::OutPin output,
                                                  ui::node_graph::InPin input);

}  // namespace tavelu::desktop
