#pragma once
// The workflow graph view inside the Workflow tab: every node of the
// editor's model drawn by the node-graph widget with its header (the last
// run's outcome, title and id), its pins and the parameter area under each
// data input, the node menu ("Add Parameter", "Parameters JSON", "Delete
// Node"), wiring by the connection rules and the fit on request. It edits
// the model only; it never runs an action.

#include <string>

#include <imgui.h>

#include "application/workflows/node_descriptors.h"
#include "common/json/json.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "desktop/panels/workflow/workflow_fit.h"
#include "ui/node_graph/editor.h"
#include "ui/node_graph/style.h"

namespace tavelu::desktop {

// What the tab hands the editor for one frame.
struct WorkflowGraphViewer {
  // A refused edit leaves its English message here.
  std::string message;
  const application::NodeDescriptorMap& catalogue;
  const json::Value* last_run_result = nullptr;
  // The tab's area left for the graph, in screen points.
  GraphBox panel;
  bool fit_requested = false;
};

// The theme's colours of the pins: execution pins in the text colour, value
// pins in the accent.
struct WorkflowPinColours {
  ImU32 text = IM_COL32(241, 237, 246, 255);
  ImU32 accent = IM_COL32(184, 162, 228, 255);
};

// The widget's defaults, but pins outside the node frame, 4 from its edge.
ui::node_graph::NodeGraphStyle workflow_graph_style();

// The node's header text: the translated outcome prefix, the title (through
// its plugin's catalogue, or "Node Type Unavailable"), " · #" and the id.
std::string workflow_node_header(const WorkflowEditorNode& node, const application::NodeDescriptorMap& catalogue,
                                 const json::Value* last_run_result);

// Draws the graph into the current window's remaining area and applies the
// user's edits to the state's nodes and wires.
ui::node_graph::NodeGraphResponse show_workflow_graph_editor(WorkflowEditorState& state,
                                                             const ui::node_graph::NodeGraphStyle& style, ImGuiID id,
                                                             WorkflowGraphViewer& viewer,
                                                             const WorkflowPinColours& colours);

// The bodies of the node menu's "Add Parameter" submenu and its "Parameters
// JSON" section.
void show_add_parameter_menu(WorkflowEditorState& state, ui::node_graph::NodeIndex node,
                             const plugins::NodeTypeDescriptor& descriptor);
void show_all_parameters_editor(WorkflowEditorState& state, ui::node_graph::NodeIndex node);

}  // namespace tavelu::desktop
