/*
 * Runs one frame of the Workflow tab. The panel function takes the editor state out of the App,
 * loads the document's graph into it when needed, and lets the toolbar and the graph viewer change
 * it. The toolbar only raises flags; once the viewer is drawn, these become executor actions on
 * the graph as edited up to this frame. The state's baseline, compared with the document's graph,
 * tells whether that graph changed behind the editor.
 */
#include "desktop/panels/workflow/workflow_tab.h"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "application/session/executor.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "windowing/window_system.h"
#include "desktop/panels/workflow/workflow_editor.h"
#include "desktop/panels/workflow/workflow_editor_model.h"
#include "desktop/panels/workflow/workflow_toolbar.h"
#include "engine/forms/workflow_graph.h"
#include "i18n/tr.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Splits a 0xRRGGBB word and packs it in ImGui's own channel order with full alpha: 0xECB25C gives
// red 236, green 178, blue 92.
ImU32 opaque(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// Straight to the executor: the tab shows the outcome itself.
Result<json::Value> run_workflow_action(App& app, const char* action, json::Value args) {
  return application::execute_action(app.session(), Action{.action = action, .args = std::move(args), .expected_revision = std::nullopt}, false);
}

}  // namespace

// A changed graph in the document already seen does not cause a load, so unsaved edits survive and
// the panel warns instead. Another document whose graph equals the baseline also keeps the editor
// as it is.
bool workflow_editor_needs_load(const WorkflowEditorState& state, std::uint64_t document_identity,
                                const engine::WorkflowGraph& document_graph) {
  if (!state.initialized) return true;
  return document_identity != state.seen_document_identity && !(document_graph == state.baseline);
}

i18n::ComposedText workflow_run_status(const json::Value& result) {
  if (result.is_object()) {
    const auto ok = result.find("ok");
    // The type is tested before get, which would throw on a value that is not a boolean.
    if (ok != result.end() && ok->is_boolean() && ok->get<bool>()) return tr_key("Execution Complete");
  }
  // A result that is no object, or has no "failed_node", still gives a message, ending in "null";
  // {"ok": false, "failed_node": 7} ends in "7".
  json::Value failed = nullptr;
  if (result.is_object())
    if (const auto found = result.find("failed_node"); found != result.end()) failed = *found;
  return i18n::compose_text("Execution Stopped at Node {}", {ui::compact_json_text(failed)});
}

json::Value workflow_graph_argument(const engine::WorkflowGraph& graph) {
  auto value = engine::write_value(graph);
  // Only texts that are not UTF-8 fail; the action then refuses the null.
  return value.ok() ? std::move(*value) : json::Value(nullptr);
}

// Validation does not gate the save: when both are asked for, the save's outcome replaces the
// validation message. A run needs the save flag as well, since the function returns before it
// otherwise.
void carry_out_workflow_requests(App& app, WorkflowEditorState& state, const engine::WorkflowGraph& editor_graph,
                                 const WorkflowTabRequests& requests) {
  if (requests.validate) {
    auto validated = run_workflow_action(app, "workflow.validate", {{"graph", workflow_graph_argument(editor_graph)}});
    state.status_message = validated.ok() ? tr_key("Validation Passed; Not Executed") : validated.error().message;
  }
  if (!requests.save) return;
  auto saved = run_workflow_action(app, "workflow.set", {{"graph", workflow_graph_argument(editor_graph)}});
  // A refused save ends here, so the old baseline stays and nothing runs: "workflow.run" is given
  // no graph, only the atomic flag.
  if (!saved.ok()) {
    state.status_message = saved.error().message;
    return;
  }
  // Read back from the document, not copied from editor_graph, so that the next frame's comparison
  // starts from what the document really holds.
  state.baseline = app.session().document.workflow;
  state.status_message = tr_key("Workflow Saved; Not Executed");
  if (requests.run) {
    auto ran = run_workflow_action(app, "workflow.run", {{"atomic", !state.atomic_off}});
    if (ran.ok()) {
      json::Value result = nullptr;
      if (ran->is_object())
        if (const auto found = ran->find("result"); found != ran->end()) result = *found;
      // The status is read from the result before the next line moves it away. A failed run action
      // skips both lines, and the previous result stays in the state.
      state.status_message = workflow_run_status(result);
      state.last_run_result = std::move(result);
    } else {
      state.status_message = ran.error().message;
    }
  }
  refresh_ui_after_action(app);
}

void show_workflow_panel(App& app) {
  // Out of the App for the frame: the editor changes it while the tab reads the App.
  std::unique_ptr<WorkflowEditorState> held = std::move(app.workflow_editor);
  if (!held) held = std::make_unique<WorkflowEditorState>();
  WorkflowEditorState& state = *held;
  const engine::Document& document = app.session().document;
  if (workflow_editor_needs_load(state, document.identity, document.workflow))
    load_workflow_editor(state, document.workflow, document.identity, app.node_descriptors);
  // Recorded even when nothing was loaded, so that a later change to this document's graph raises
  // the warning and does not replace the edits.
  state.seen_document_identity = document.identity;

  WorkflowTabRequests requests;
  // Fixed before the toolbar is drawn, because it disables the save and run buttons there.
  // Pressing Load Current therefore leaves this frame's warning in place.
  requests.changed_externally = !(state.baseline == app.session().document.workflow);
  {
    // The document as it is before the toolbar may reload from it.
    const engine::WorkflowGraph document_graph = app.session().document.workflow;
    WorkflowToolbarRequests toolbar{state, app.node_descriptors, document_graph, document.identity, requests};
    show_workflow_toolbar(toolbar);
  }
  const ui::ThemePalette colours = theme_palette(app.settings.ui);
  ImGui::PushTextWrapPos(0);
  ImGui::PushStyleColor(ImGuiCol_Text, opaque(ui::rgb_word(colours.text_weak)));
  ImGui::TextUnformatted(
      tr("Editing does not run actions. White ports order execution; colored ports carry values. All nodes run."));
  ImGui::PopStyleColor();
  if (requests.changed_externally) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(236, 178, 92, 255));
    ImGui::TextUnformatted(tr("Workflow Changed Externally; Load Current before Editing"));
    ImGui::PopStyleColor();
  }
  if (!state.status_message.empty()) ImGui::TextUnformatted(tr(state.status_message));
  ImGui::PopTextWrapPos();

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 available = ImGui::GetContentRegionAvail();
  // last_run_result points into the state, so the result may only be replaced once the viewer has
  // been drawn.
  WorkflowGraphViewer viewer{
      .message = {},
      .catalogue = app.node_descriptors,
      .last_run_result = state.last_run_result ? &*state.last_run_result : nullptr,
      .panel = GraphBox{origin, ImVec2(origin.x + std::max(available.x, 1.0f), origin.y + std::max(available.y, 1.0f))},
      .fit_requested = state.fit_requested};
  const WorkflowPinColours pins{opaque(ui::rgb_word(colours.text)), opaque(ui::rgb_word(colours.accent))};
  show_workflow_graph_editor(state, workflow_graph_style(), ImGui::GetID("workflow-graph"), viewer, pins);
  // A fit request lasts one frame: the toolbar sets it, the viewer got a copy, and it is cleared
  // here.
  state.fit_requested = false;
  // The status line is already drawn, so this message shows from the next frame, unless an action
  // below overwrites it.
  if (!viewer.message.empty()) state.status_message = std::move(viewer.message);

  carry_out_workflow_requests(app, state, workflow_editor_graph(state), requests);
  app.workflow_editor = std::move(held);
}

}  // namespace tavelu::desktop
