#pragma once
// The row above the workflow editor ("Add Plugin Node", "Fit Graph", "Load
// Current", "Validate", "Save Workflow", "Atomic Document Changes", "Run All
// Nodes"), in further lines where the tab is too narrow, and the node
// picker behind its first button. The row only raises requests; the tab
// sends the actions after the editor was drawn.

#include <cstdint>

#include "application/workflows/node_descriptors.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "desktop/panels/workflow/workflow_tab.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::desktop {

struct WorkflowToolbarRequests {
  WorkflowEditorState& state;
  const application::NodeDescriptorMap& catalogue;
  const engine::WorkflowGraph& document_graph;
  std::uint64_t document_identity = 0;
  WorkflowTabRequests& requests;
};

void show_workflow_toolbar(WorkflowToolbarRequests& toolbar);

// The body of the "Add Plugin Node" menu: the search field and the list.
void show_workflow_node_picker(WorkflowEditorState& state, const application::NodeDescriptorMap& catalogue);

}  // namespace tavelu::desktop
