#include "application/session/executor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/session/dispatcher.h"
#include "application/session/native_step.h"
#include "application/session/operation_sets.h"
#include "application/session/painting_session.h"
#include "application/session/planner.h"
#include "application/session/plugin_query_admission.h"
#include "application/session/replay_hooks.h"
#include "application/session/session_snapshot.h"
#include "application/session/step_guards.h"
#include "common/composed_text.h"
#include "common/json/emitter.h"
#include "common/utf8.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {

namespace {

using Op = Operation;

bool is_replay_operation(Op operation) { return operation_between(operation, Op::replay_status, Op::replay_recover); }

bool is_system_clipboard_edit(Op operation) {
  return operation_between(operation, Op::system_clipboard_copy, Op::system_clipboard_paste_in_place);
}

// Completed steps of these operations leave the revision alone: they open
// dialogs, export files or run other actions that bump it themselves. The
// presentation ones change nothing of the document: a view change or
// mirror, a presentation request (`ui.dispatch`, and through it the
// caption's window buttons and the queued commands), a window command, a
// group drop, a window layout applied, a capture. A client's expected
// revision holds across them, and open dialogs and drafts stay current.
constexpr std::array revision_kept = {
    // Dialogs, exports and runs of other actions.
    Op::replay_export, Op::replay_frames, Op::replay_recover, Op::workflow_run, Op::hsl_dialog, Op::tonal_dialog,
    Op::grayscale_dialog, Op::threshold_dialog, Op::posterize_dialog, Op::pipeline_run, Op::transform_preview,
    Op::liquify_dialog, Op::export_dialog, Op::brush_symmetry_place, Op::pointer, Op::layer_find,
    Op::layer_rename_focus, Op::open_selected_merge, Op::adjustment_inspect,
    // Presentation.
    Op::view, Op::mirror_view, Op::mirror_view_vertical, Op::ui, Op::selection_overlay, Op::selection_edges,
    Op::window_command, Op::window_drop, Op::window_layout, Op::workspace_save, Op::workspace_switch,
    Op::workspace_delete, Op::capture_workspace, Op::window_capture,
};

// Results of these operations that carry "revision" report the revision
// after the bump, whatever the handler wrote.
bool reports_final_revision(Op operation) {
  static constexpr std::array listed = {
      Op::state,           Op::new_,          Op::canvas_size,   Op::move_pixels,      Op::transform_pixels,
      Op::transform_repeat, Op::transform_repeat_copy, Op::nudge, Op::canvas_trim,     Op::image_size,
      Op::crop,            Op::open,          Op::export_,       Op::brush_angle_adjust, Op::brush_tip_capture,
      Op::brush_preset_apply, Op::undo,       Op::redo,          Op::rename_layer,     Op::duplicate_layer,
      Op::layer_via_copy,  Op::layer_via_cut, Op::move_layer,    Op::delete_layer,     Op::merge_down,
      Op::merge_layers,    Op::merge_selected_layers, Op::merge_visible, Op::flatten_image, Op::stamp_visible,
      Op::select_layer,    Op::layer_properties, Op::arrange_layers, Op::layer_links,  Op::layer_selection,
      Op::layer_batch,
  };
  return operation_between(operation, Op::rotate_canvas_clockwise, Op::rotate_layer_counterclockwise) ||
         operation_between(operation, Op::adjustment_create, Op::adjustment_delete) ||
         operation_between(operation, Op::group_create, Op::group_select_layers) ||
         operation_between(operation, Op::clear_layer, Op::invert_selection) ||
         operation_between(operation, Op::expand_selection, Op::similar_selection) || one_of(operation, listed);
}

// The JSON text of a rolled-back result's "error" (null when absent); a
// string the writer refuses is named by the writer's fault.
std::string error_member_text(const json::Value& result) {
  auto text = json::to_text(result.value("error", json::Value(nullptr)));
  return text.ok() ? std::move(text).value() : text.error().description;
}

ActionError execution_limit(std::string_view message) { return new_action_error("execution_limit", message); }

std::string error_text(const ActionError& error) { return error.code + ": " + error.message; }

bool object_member_is(const json::Value& value, std::string_view key, bool expected) {
  if (!value.is_object()) return false;
  const auto found = value.find(key);
  return found != value.end() && found->is_boolean() && found->get<bool>() == expected;
}

// A pipeline or workflow run asked to roll back as a whole.
bool is_nested_atomic_request(const PlannedStep& step) {
  return (step.operation == Op::pipeline_run || step.operation == Op::workflow_run) &&
         object_member_is(step.args, "atomic", true);
}

// The desktop's own tool and brush changes while a recorded contact is
// still being journalled are recorded in the background.
bool is_desktop_preference_change(const PaintingSession& session, const Action& action,
                                  std::optional<Op> operation, bool desktop, bool journal_eligible) {
  const ReplayState& replay = session.replay;
  return desktop && journal_eligible && replay.recording && session.client_name == desktop_client &&
         session.execution_depth == 0 && session.atomic_depth == 0 && session.read_only_depth == 0 &&
         !session.contact.active() && session.contact.recording.has_value() && !replay.journal_error &&
         replay.recorder_matches_document && !replay.save_waiting && !replay.replacement_waiting &&
         !action.expected_revision &&
         ((action.action == "tool.select" && operation == Op::select_tool) ||
          (action.action == "brush.set" && operation == Op::parameters));
}

// Takes over the pending desktop contact; true when the action became a
// desktop operation: the contact joins the released operations and the
// tool change becomes the current one, recorded in the background.
Result<bool> begin_desktop_operation(PaintingSession& session) {
  for (;;) {
    auto took = poll_replay_writer(session, false);
    if (!took.ok()) return fail(std::move(took).error());
    if (!*took) break;
  }
  TAVELU_TRY(snapshot_session_if_recording(session));
  TAVELU_TRY(wait_replay_acknowledgement(session));
  if (!session.contact.recording || session.contact.active()) return false;
  take_pending_desktop_operation(session);
  discard_contact_recording(session);
  make_desktop_operation(session.contact.recording, session);
  session.contact.recorded = false;
  return true;
}

// Operations that put another document in place. A stopped recording does
// not refuse them: the document they bring starts a recording of its own.
bool replaces_document(std::optional<Op> operation) { return operation == Op::new_ || operation == Op::open; }

// After a journal error the work can still leave the program: a save writes
// the project without its replay, an export its PNG.
bool writes_the_work_out(std::optional<Op> operation) { return operation == Op::save || operation == Op::export_; }

bool synchronizes_before(const PaintingSession& session, std::optional<Op> operation) {
  return !(session.replay.journal_error && (replaces_document(operation) || writes_the_work_out(operation)));
}

// Arguments built in memory never met the text reader: a string that is not
// UTF-8 would reach the journal, whose writer refuses it, and stop recording.
bool request_is_valid_utf8(const Action& action) {
  return is_valid_utf8(action.action) && json::detail::tree_is_valid_utf8(action.args);
}

// Read-only by the catalog, yet they change the session: a loaded replay
// (up to 1 GiB read) and a request for the desktop. A read-only query runs
// neither.
bool changes_session_when_read(std::optional<Op> operation) {
  return operation == Op::replay_load || operation == Op::replay_open;
}

class PlanRun {
 public:
  PlanRun(PaintingSession& session, bool desktop_operation)
      : session_(session), desktop_operation_(desktop_operation) {}

  // With `lend`, a single step takes the action's name and arguments and
  // gives them back unless it completes: only a failure needs them again.
  // `definition` is the registry's for the action's name.
  Result<json::Value> run(Action& action, const plugins::ActionDefinition* definition, bool lend) {
    if (action.expected_revision && *action.expected_revision != session_.revision)
      return fail(make_action_error("revision_conflict", "Current revision is " + std::to_string(session_.revision)));
    std::vector<PlannedStep> plan;
    if (!lend) {
      TAVELU_TRY(plan_action(session_, action, 0, plan));
      return run_plan(plan);
    }
    auto lent = plan_action_moving(session_, definition, action, plan);
    if (!lent.ok()) return fail(std::move(lent).error());
    Result<json::Value> outcome = run_plan(plan);
    if (!outcome.ok() && *lent) {
      action.action = std::move(plan.front().action);
      action.args = std::move(plan.front().args);
    }
    return outcome;
  }

 private:
  Result<json::Value> run_plan(std::vector<PlannedStep>& plan) {
    if (session_.read_only_depth > 0) {
      for (const PlannedStep& step : plan)
        if (!plugins::action_is_read_only(definition_of(step)) || changes_session_when_read(step.operation))
          return fail(new_action_error("read_only", "Read-only queries cannot execute mutations"));
    }
    TAVELU_TRY(check_plugin_query_plan(session_, plan));
    json::Value running = json::Value::object();
    for (std::size_t completed = 0; completed < plan.size(); ++completed) {
      auto more = run_step(plan[completed], completed, running);
      if (!more.ok()) return fail(std::move(more).error());
      if (!*more) break;
    }
    // Members set one by one: an initializer list would build and copy a
    // pair array per member.
    json::Value answer = json::Value::object();
    answer.emplace("result", std::move(running));
    answer.emplace("revision", session_.revision);
    return answer;
  }

  // Planning found every step's definition.
  static const plugins::ActionDefinition& definition_of(const PlannedStep& step) { return *step.definition; }

  // Whether the loop goes on; the step's result becomes the running result.
  // The step's name and arguments move into the event log at its end.
  Result<bool> run_step(PlannedStep& step, std::size_t completed, json::Value& running) {
    if (step.operation == Op::export_) session_.journal_context.reset();
    if (session_.execution_budget == 0) return fail(execution_limit("Execution budget exhausted"));
    --session_.execution_budget;
    const plugins::ActionDefinition& definition = definition_of(step);
    const bool read_only = plugins::action_is_read_only(definition);
    // The contact that refused the step at planning has ended after all.
    if (step.arguments_deferred && operation_contact_refusal(*step.operation)(session_).ok())
      TAVELU_TRY(check_action_call(session_, definition, step.args));

    if (!step.operation) TAVELU_TRY(check_native_action_admission(session_, definition));
    if (step.operation) {
      TAVELU_TRY(check_adjustment_items(session_, *step.operation, step.args));
      auto owner_prepared = check_operation_guards(session_, *step.operation, step.args);
      if (!owner_prepared.ok()) return fail(std::move(owner_prepared).error());
      TAVELU_TRY(check_raster_masks(session_, *step.operation, step.args, *owner_prepared));
    }
    const bool journalled = !desktop_operation_ && !read_only &&
                            !(step.operation && (is_replay_operation(*step.operation) || step.operation == Op::pointer));
    const bool nested_atomic = is_nested_atomic_request(step);
    TAVELU_TRY(check_atomic_group(session_, step, definition, read_only));
    TAVELU_TRY(check_nested_atomic_contact(session_, nested_atomic));
    if (step.operation) TAVELU_TRY(prepare_system_clipboard(session_, *step.operation));

    if (journalled && synchronizes_before(session_, step.operation))
      TAVELU_TRY(synchronize_replay_before_action(session_));
    const bool document_atomic = plugins::action_is_document_atomic(definition);
    // `snapshot` undoes a failed or rolled-back step; `recorded`, the
    // journal's committed state, undoes a step whose entry cannot be written.
    std::optional<SessionSnapshot> snapshot;
    std::optional<SessionSnapshot> recorded;
    if (session_.atomic_depth == 0 && !session_.contact.active()) {
      // Once a journal error stopped recording, the journal's state is no
      // longer the work: a failed step goes back to the live state instead.
      if (journalled && !session_.replay.journal_error) recorded = capture_recorded_snapshot(session_);
      if (nested_atomic || document_atomic ||
          (step.operation && (is_system_clipboard_edit(*step.operation) || step.operation == Op::new_))) {
        // Taken in place: a snapshot moves at a cost (its queues allocate).
        if (recorded) {
          snapshot = std::move(recorded);
        } else {
          snapshot.emplace(capture_atomic_snapshot(session_, !step.operation || nested_atomic));
        }
        recorded.reset();
      }
    }

    const bool opens_group = nested_atomic || (!step.operation && snapshot);
    if (read_only) ++session_.read_only_depth;
    if (opens_group) ++session_.atomic_depth;
    const std::uint64_t revision_before = session_.revision;
    Result<json::Value> outcome = step.operation
                                      ? dispatch_builtin_operation(session_, *step.operation, step.args)
                                      : run_native_step(session_, step, definition);
    if (read_only) --session_.read_only_depth;
    if (opens_group) --session_.atomic_depth;

    if (!outcome.ok()) return fail_step(step, journalled, snapshot, std::move(outcome).error(), completed);
    json::Value result = std::move(outcome).value();

    const bool rolled_back = object_member_is(result, "ok", false);
    if (rolled_back && snapshot) restore_committed_session_state(*snapshot, session_);
    if (nested_atomic && result.is_object()) report_atomic_outcome(result, rolled_back);
    if (!step.operation && opens_group && !rolled_back) session_.revision = revision_before;
    const bool bumps = !read_only && !(rolled_back && document_atomic) &&
                       (!step.operation || !one_of(*step.operation, revision_kept));
    if (!session_.document.history.open_group && bumps) ++session_.revision;

    std::optional<std::string> rollback_error;
    if (rolled_back) rollback_error = error_member_text(result);
    if (journalled && !(rolled_back && session_.replay.journal_error)) {
      auto entry = journal_completed_action(session_, step.action, step.args, step.operation, !rolled_back,
                                            rollback_error, &result);
      if (!entry.ok()) return fail_recording(step, snapshot ? snapshot : recorded, result, std::move(entry).error());
    }
    if (!read_only)
      record_session_event(session_, ActionEvent{std::move(step.action), std::move(step.args), !rolled_back,
                                                 std::move(rollback_error)});
    if (step.operation && reports_final_revision(*step.operation) && result.is_object() && result.contains("revision"))
      result["revision"] = session_.revision;
    running = std::move(result);
    return !rolled_back;
  }

  void report_atomic_outcome(json::Value& result, bool rolled_back) {
    json::Value committed = json::Value::array();
    if (!rolled_back) {
      if (result.contains("completed")) {
        committed = result["completed"];
      } else if (result.contains("completed_nodes")) {
        committed = result["completed_nodes"];
      }
    }
    result["transactional"] = true;
    result["rolled_back"] = rolled_back && session_.atomic_depth == 0;
    result["revision"] = session_.revision;
    result["committed"] = std::move(committed);
  }

  Result<bool> fail_step(const PlannedStep& step, bool journalled, const std::optional<SessionSnapshot>& snapshot,
                         ActionError error, std::size_t completed) {
    if (snapshot) restore_committed_session_state(*snapshot, session_);
    if (journalled) {
      auto recorded =
          journal_completed_action(session_, step.action, step.args, step.operation, false, error_text(error), nullptr);
      if (!recorded.ok()) return fail(std::move(recorded).error());
    }
    record_session_event(session_, ActionEvent{step.action, step.args, false, error.message});
    // A pattern of the catalog, so a dialog showing the message shows it in
    // the interface's language.
    error.message =
        compose_text("{} ({} steps completed; sequential actions do not roll back previous steps)",
                     {error.message, completed})
            .text();
    return fail(std::move(error));
  }

  // The journal refused a completed step.
  Result<bool> fail_recording(const PlannedStep& step, const std::optional<SessionSnapshot>& snapshot,
                              const json::Value& result, ActionError error) {
    if (snapshot) restore_committed_session_state(*snapshot, session_);
    if (error.code == "render_error") {
      TAVELU_TRY(journal_completed_action(session_, step.action, step.args, step.operation, false,
                                          error_text(error), nullptr));
      record_session_event(session_, ActionEvent{step.action, step.args, false, error_text(error)});
    }
    if (step.operation == Op::export_) {
      const auto text_of = [&](std::string_view key) {
        const auto found = result.is_object() ? result.find(key) : result.end();
        return found != result.end() && found->is_string() ? found->get<std::string>() : std::string();
      };
      return fail(make_action_error("export_recording", "PNG was written to " + text_of("path") + " (SHA-256 " +
                                                            text_of("sha256") +
                                                            "), but recording failed: " + error_text(error)));
    }
    return fail(std::move(error));
  }

  PaintingSession& session_;
  bool desktop_operation_;
};

}  // namespace

Result<json::Value> execute_action(PaintingSession& session, Action action, bool desktop) {
  if (!request_is_valid_utf8(action))
    return fail(new_action_error("invalid_arguments", json::invalid_utf8_string_fault));
  const plugins::ActionDefinition* definition =
      session.registry != nullptr ? session.registry->find_action(action.action) : nullptr;
  const bool read_only = definition != nullptr && plugins::action_is_read_only(*definition);
  const std::optional<Op> operation = definition != nullptr ? definition->operation : std::nullopt;
  const bool journal_eligible = !read_only && !(operation && is_replay_operation(*operation));
  const bool pointer_action = operation == Op::pointer;

  bool desktop_operation = false;
  if (is_desktop_preference_change(session, action, operation, desktop, journal_eligible)) {
    auto begun = begin_desktop_operation(session);
    if (!begun.ok()) return fail(std::move(begun).error());
    desktop_operation = *begun;
  }
  if (!desktop_operation && !pointer_action && journal_eligible && session.read_only_depth == 0 &&
      synchronizes_before(session, operation))
    TAVELU_TRY(synchronize_replay_before_action(session));
  const std::uint64_t entries_before = session.replay.has_recorder ? session.replay.journal_entries : 0;

  if (session.execution_depth == 0) session.execution_budget = execution_budget_per_action;
  if (session.execution_depth >= max_execution_depth || session.execution_budget == 0)
    return fail(execution_limit("Pipeline depth or execution budget exceeded"));
  ++session.execution_depth;
  // A desktop operation records the action after it ran, so it lends nothing.
  Result<json::Value> outcome = PlanRun(session, desktop_operation).run(action, definition, !desktop_operation);
  --session.execution_depth;

  if (desktop_operation) {
    session.replay.recording = true;
    const std::optional<std::string> outcome_text =
        outcome.ok() ? std::nullopt : std::optional<std::string>(error_text(outcome.error()));
    TAVELU_TRY(submit_background_recording(session, RecordingRequest{std::move(action.action), std::move(action.args), 1},
                                           outcome_text));
    return outcome;
  }
  // A failure of which nothing reached the journal is recorded as observed.
  const std::uint64_t entries_after = session.replay.has_recorder ? session.replay.journal_entries : 0;
  if (!outcome.ok() && journal_eligible && session.read_only_depth == 0 && !session.replay.journal_error &&
      entries_after == entries_before) {
    const RecordingRequest request{std::move(action.action), std::move(action.args), session.execution_depth};
    TAVELU_TRY(journal_observed_action(session, request, false, error_text(outcome.error())));
  }
  return outcome;
}

json::Value action_to_value(const Action& action) {
  json::Value out{{"action", action.action}, {"args", action.args}};
  if (action.expected_revision) out["expected_revision"] = *action.expected_revision;
  return out;
}

}  // namespace tavelu::application
