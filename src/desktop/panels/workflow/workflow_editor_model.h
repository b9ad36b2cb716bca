#pragma once
// What the workflow editor does to its model apart from drawing: loading it
// from a document's graph, turning it back into a graph, the header of a
// node (the outcome of the last run, its title and id), the node menu's
// "Add Parameter" and "Delete Node".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "engine/workflow/workflow_graph.h"
#include "ui/node_graph/graph.h"

namespace tavelu::desktop {

// Rebuilds the nodes and wires from `graph`, makes it the baseline, notes
// the document, asks for a fit and clears the status message. The last run
// result and the atomic setting stay. An edge naming a node the graph lacks
// is skipped.
void load_workflow_editor(WorkflowEditorState& state, const engine::WorkflowGraph& graph,
                          std::uint64_t document_identity, const application::NodeDescriptorMap& catalogue);

// Steps over the editor graph: its nodes in slot order, its edges in the
// wire set's order. A fresh cursor starts at the beginning.
struct EditorGraphCursor {
  std::size_t next = 0;
};
std::optional<engine::WorkflowNode> next_editor_graph_node(const WorkflowEditorState& state, EditorGraphCursor& cursor);
std::optional<engine::WorkflowEdge> next_editor_graph_edge(const WorkflowEditorState& state, EditorGraphCursor& cursor);

// The editor's model as a graph of version 1.
engine::WorkflowGraph workflow_editor_graph(const WorkflowEditorState& state);

// "Failed · " when the result's "failed_node" is the id, else "Done · " when
// its "completed_nodes" holds the id, else nothing; only non-negative
// integers match. English.
std::string_view run_outcome_prefix(const json::Value* last_run_result, std::uint32_t id);

// The node's descriptor, or null for a type the catalogue lacks.
const plugins::NodeTypeDescriptor* find_node_descriptor(const application::NodeDescriptorMap& catalogue,
                                                        std::string_view type);

// The descriptor's inputs "Add Parameter" offers: not the execution port,
// none the node lists already.
std::vector<const WorkflowPortEntry*> addable_parameter_entries(const WorkflowEditorNode& node,
                                                                const plugins::NodeTypeDescriptor& descriptor);
// Appends the entry as an input and stores its schema's default under its
// name (replacing a stored value).
void add_workflow_parameter(WorkflowEditorNode& node, const WorkflowPortEntry& entry);

// Removes the node with its wires and forgets its editors' texts.
void delete_workflow_node(WorkflowEditorState& state, ui::node_graph::NodeIndex node);

}  // namespace tavelu::desktop
