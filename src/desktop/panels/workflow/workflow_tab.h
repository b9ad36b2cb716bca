#pragma once
// The host of the workflow editor inside the Workflow tab: when the editor
// is loaded from the document, whether the document's graph changed behind
// it, the hint and status lines, and the three actions the toolbar asks for
// (validate, save, run), sent straight to the executor so that nothing
// reaches the status line; their outcome becomes the tab's status message.

#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "desktop/panels/workflow/workflow_editor_state.h"
#include "engine/workflow/workflow_graph.h"
#include "i18n/composed_text.h"

namespace tavelu::desktop {

struct App;

// What the toolbar asked for in one frame; all false at its start.
struct WorkflowTabRequests {
  bool changed_externally = false;
  bool validate = false;
  bool save = false;
  bool run = false;
};

// Whether the tab loads the editor this frame: never loaded, or another
// document whose graph is not the baseline.
bool workflow_editor_needs_load(const WorkflowEditorState& state, std::uint64_t document_identity,
                                const engine::WorkflowGraph& document_graph);

// The status after a successful run: "Execution Complete" when the
// result's "ok" is true, else "Execution Stopped at Node " followed by the
// compact JSON of its "failed_node" (null when missing). English.
i18n::ComposedText workflow_run_status(const json::Value& result);

// The graph as the workflow actions take it.
json::Value workflow_graph_argument(const engine::WorkflowGraph& graph);

// Validate, then save and (after a successful save) run, with the editor's
// graph; each outcome into the state's status message.
void carry_out_workflow_requests(App& app, WorkflowEditorState& state, const engine::WorkflowGraph& editor_graph,
                                 const WorkflowTabRequests& requests);

// The body of the Workflow tab, drawn into the current region.
void show_workflow_panel(App& app);

}  // namespace tavelu::desktop
