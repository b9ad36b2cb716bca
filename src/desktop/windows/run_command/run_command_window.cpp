/*
 * Keeps the single Run Command window in an optional slot of the application's dialogs, and opens,
 * draws, runs and closes it through that slot. Opening fills a new state from the launch request
 * and the action registry and captures the document revision. Each frame the form reports whether
 * Run was pressed, and the action is then executed with a copy of the arguments, its outcome
 * written back as the status text. Executing refreshes the interface, so the slot has to be looked
 * up again afterwards.
 */
#include "desktop/windows/run_command/run_command_window.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "desktop/actions/action_launch.h"
#include "desktop/actions/canvas_hold.h"
#include "common/action_error.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/commands/action_titles.h"
#include "desktop/frame/modal_states.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/windows/run_command/run_command_form.h"

namespace tavelu::desktop {

namespace {

// A launch's form holds the tool switch until its window goes.
void close_run_command_window(App& app) {
  app.actions.dialogs.run_command.reset();
  close_action_form(app);
}

// Contents that grew past the window (a result arrived, the form got
// longer) make it grow with them in the next frame, as far as the work area
// below its top; a window the user made smaller than contents that did not
// change stays as it is.
void note_run_command_content(RunCommandState& state) {
  const float content = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
  const float height = ImGui::GetWindowHeight();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The space from the window's top edge to the bottom of the work area.
  const float room = viewport->WorkPos.y + viewport->WorkSize.y - ImGui::GetWindowPos().y;
  if (content > state.content_height + 0.5f && content > height + 0.5f) {
    // With a window 300 high, contents that went from 280 to 700 and 500 of room, the next height
    // is 500. The outer max keeps a window that already reaches past the work area from shrinking.
    const float wanted = std::max(height, std::min(content, room));
    if (wanted > height + 0.5f) state.grow_to = wanted;
  }
  // Stored when the contents shrink too, so the next growth is measured against the last frame and
  // not against the tallest one.
  state.content_height = content;
  state.window_width = ImGui::GetWindowWidth();
}

}  // namespace

void open_action_form_window(App& app, ActionFormRequest request) {
  // One action window at a time.
  close_color_draft_window(app);
  RunCommandState state;
  state.action = std::move(request.action);
  // The action's id serves as the title until the registry supplies one that is not empty.
  state.title = state.action;
  state.schema = std::move(request.schema);
  state.arguments = std::move(request.arguments);
  state.resolution_action = request.resolution_action;
  const application::SessionRegistry* registry = app.session().registry;
  if (registry != nullptr) {
    if (const plugins::ActionDefinition* definition = registry->find_action(state.action)) {
      if (!definition->title.empty()) state.title = definition->title;
    }
    registry->visit_actions([&](const plugins::ActionDefinition& definition, std::optional<std::string_view> owner) {
      // The owner arrives as a view, so it is copied into a string the state owns.
      if (definition.id == state.action && owner) state.plugin = std::string(*owner);
    });
  }
  state.access = registered_action_access(app, state.action);
  state.captured_revision = app.session().revision;
  app.actions.dialogs.run_command = std::move(state);
}

void run_open_command(App& app) {
  std::optional<RunCommandState>& slot = app.actions.dialogs.run_command;
  if (!slot) return;
  RunCommandState& state = *slot;
  // The arguments are copied, so the form keeps them for another run.
  Action action{state.action, state.arguments, std::nullopt};
  if (run_command_pins_revision(state.access)) action.expected_revision = state.captured_revision;
  // Taken before the action runs, because the gesture reset compares the session with it
  // afterwards.
  const std::optional<ContactSnapshot> before = contact_snapshot(app.session());
  auto outcome = application::execute_action(app.session(), std::move(action), true);
  reset_canvas_gestures_on_change(app, before);
  refresh_ui_after_action(app);
  // The refresh may not close the window, but check the slot again anyway.
  if (!app.actions.dialogs.run_command) return;
  RunCommandState& after = *app.actions.dialogs.run_command;
  if (outcome.ok()) {
    after.status = run_command_result_text(*outcome);
    // The run may have changed the document itself. Taking the new revision keeps the form from
    // turning stale through its own command; after an error the old one stays.
    after.captured_revision = app.session().revision;
  } else {
    after.status = action_error_text(outcome.error());
  }
}

namespace {

void step_run_command_window(App& app, bool escape) {
  if (escape) {
    close_run_command_window(app);
    return;
  }
  RunCommandState& state = *app.actions.dialogs.run_command;
  std::string title = shown_action_title(state.plugin.value_or(std::string()), state.action, state.title);
  // ImGui derives the window's identity from the part after ###, so a change of title or language
  // keeps the same window.
  title += "###run-command";
  ImGui::SetNextWindowSize(ImVec2(480, 0), ImGuiCond_Appearing);
  // This later size call overrides the one above and is used once, which leaves the user free to
  // resize the window afterwards.
  if (state.grow_to) {
    ImGui::SetNextWindowSize(ImVec2(state.window_width, *state.grow_to), ImGuiCond_Always);
    state.grow_to.reset();
  }
  bool open = true;
  RunCommandOutputs outputs;
  if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    outputs = show_run_command_form(state, app.session().revision, app.session().document.document_info.png_density);
    note_run_command_content(state);
  }
  ImGui::End();
  if (!open) {
    close_run_command_window(app);
    return;
  }
  // Runs after End, outside the window's drawing, and nothing below touches `state`, which the run
  // could leave dangling.
  if (outputs.run) run_open_command(app);
}

}  // namespace

void show_run_command_window(App& app, bool escape) {
  // The step dereferences the slot without a test of its own and relies on this one.
  if (!app.actions.dialogs.run_command || ImGui::GetCurrentContext() == nullptr) return;
  settle_action_window_mirrors(app);
  step_run_command_window(app, escape);
  refresh_stale_brush_mirror(app);
}

}  // namespace tavelu::desktop
