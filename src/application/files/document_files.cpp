/*
 * Replaces the session's document with a file's, and prepares the save of the current one. Opening
 * builds and checks a local document first and touches the session only when nothing more can
 * fail. Saving writes no project here: it records a PendingSave and updates the session as if the
 * save had succeeded. Both finish the active painting contact before they read or replace the
 * document's state, and both report non-fatal trouble as a "warnings" array in the answer.
 */
#include "application/files/document_files.h"

#include <string>
#include <utility>

#include "application/creation/new_document.h"
#include "application/files/open_file.h"
#include "application/files/project_detection.h"
#include "application/files/project_replay_head.h"
#include "application/files/project_writer.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workflows/node_descriptors.h"
#include "common/arguments.h"
#include "engine/composition/derivation.h"
#include "engine/composition/state_validation.h"
#include "engine/graph/node_type.h"

namespace tavelu::application {

namespace {

constexpr std::string_view painting_reference_entry = "painting.reference";
constexpr std::string_view selection_display_entry = "selection.display";

std::string damaged_replay_warning(const ActionError& damage) {
  return "The project's replay is damaged (" + damage.code + ": " + damage.message +
         "); its layers and metadata opened, and a new replay starts from them";
}

std::string unrecorded_save_warning(std::string_view fault) {
  return "Recording stopped after a journal error (" + std::string(fault) +
         "); the project was saved without its replay, with a new one that starts from the saved state";
}

std::string repaired_node_types_warning(std::size_t count) {
  return "The project typed " + std::to_string(count) +
         " colour nodes of its graph as the generic filter; each now takes the type its kind names (save the project "
         "to keep it)";
}

// Whether a graph's node types are the registered image types of their
// kinds, as opening a project checks them; saving checks the same, so that
// nothing is written that cannot be opened again. A project may name node
// types of plugins this session lacks; without the compositor the graph is
// at most its default chain, whose node types only the compositor declares.
Status check_project_node_types(const PaintingSession& session, const engine::Document& document) {
  if (document.compositing.backend == nullptr || session.registry == nullptr) return {};
  return check_image_node_type(*session.registry, document.compositing.graph.nodes);
}

}  // namespace

// Works in two halves: up to the workflow adjustment it changes only the local document and
// returns early on errors, and from finish_active_contact_quietly on it installs the result with
// no error return. A new check that can fail belongs in the first half.
Result<json::Value> handle_open(PaintingSession& session, Operation, const json::Value& args) {
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  auto project = is_native_project_path(*path);
  if (!project.ok()) return fail(std::move(project).error());
  auto opened = open_image_or_project_file(*path, *project);
  if (!opened.ok()) return fail(std::move(opened).error());
  // Needs the opened document intact, so it runs before the document is moved out below. Damage to
  // the replay alone is not an error here: it comes back in replay->damage and ends as a warning.
  auto replay = verify_saved_replay_head(*opened);
  if (!replay.ok()) return fail(std::move(replay).error());
  engine::Document document = std::move(opened->document);

  CompositorBinding compositor = find_session_compositor(session);
  // Without a compositor only a document that uses no compositing features goes on, with a null
  // backend.
  if (compositor.backend == nullptr && engine::document_has_compositing_features(document))
    return fail(new_action_error("renderer_missing", "Project requires the compositing library"));
  document.compositing.backend = compositor.backend;
  // After the head check, which compares the file's own state.
  const std::size_t repaired = engine::repair_generic_filter_types(document.compositing.graph);
  if (repaired > 0) document.modified = true;
  // Runs after the repair, so a graph whose generic types were just replaced is judged by its new
  // ones.
  TAVELU_TRY(check_project_node_types(session, document));
  // The backend and the repaired graph must be in place by now, since the state is derived from
  // the document that holds them.
  if (auto derived = engine::refresh_composition_state(document); !derived.ok())
    return fail(make_action_error("renderer_plan", std::move(derived).error()));
  if (auto renders = engine::check_render_prerequisites(document); !renders.ok())
    return fail(make_action_error("renderer_missing", std::move(renders).error()));
  // While workflows run, the first of them overrides the one stored in the file. The document
  // counts as modified only if the two differed, so reopening a matching project stays unmodified.
  if (!session.running_workflows.empty() && !(document.workflow == session.running_workflows.front())) {
    document.workflow = session.running_workflows.front();
    document.modified = true;
  }

  // The contact belongs to the old document, so it ends before that document is replaced.
  finish_active_contact_quietly(session);
  session.document = std::move(document);
  session.compositor = std::move(compositor.plugin);
  // The journal hook adopts the project's own replay after this action;
  // without one it starts a new replay from the opened document.
  session.handed_over_recording = std::move(replay->recorder);
  // These two entries were set for the previous document and must not carry over to the new one.
  session.state_entries.erase(std::string(painting_reference_entry));
  session.state_entries.erase(std::string(selection_display_entry));
  session.source_file_path = *path;
  if (*project) {
    // Only a native project becomes the session's project path. An image is remembered just as the
    // source, so its path is not taken for a project to save over.
    session.file_path = *path;
  } else {
    session.file_path.reset();
  }
  reset_view(session);
  // Built after the document, compositor and view are in place, because it reports the session as
  // it now stands.
  json::Value state = build_canvas_state_json(session);
  json::Value warnings = json::Value::array();
  if (replay->damage) warnings.push_back(damaged_replay_warning(*replay->damage));
  if (repaired > 0) warnings.push_back(repaired_node_types_warning(repaired));
  if (!warnings.empty()) state["warnings"] = std::move(warnings);
  return state;
}

// The checks come first, so a refused save leaves the path, the modified flag and the pending save
// as they were.
Result<json::Value> handle_save(PaintingSession& session, Operation, const json::Value& args) {
  auto path = read_path_argument(args);
  if (!path.ok()) return fail(std::move(path).error());
  TAVELU_TRY(check_project_node_types(session, session.document));
  if (document_has_adjustment_items(session.document)) {
    if (auto renders = engine::check_render_prerequisites(session.document); !renders.ok())
      return fail(make_action_error("adjustment_renderer", std::move(renders).error()));
  }
  if (auto target = check_project_save_target(*path); !target.ok())
    return fail(action_error_from_io_error(std::move(target).error()));

  finish_active_contact_quietly(session);
  const std::optional<std::string>& fault = session.replay.journal_error;
  // Captures the previous path and modified flag before the next two statements overwrite them,
  // and after the contact is finished, so the revision is the one that follows it.
  session.pending_save =
      PendingSave{*path, session.file_path, session.document.modified, session.revision, fault.has_value()};
  session.file_path = *path;
  session.document.modified = false;
  json::Value answer{{"path", args["path"].get<std::string>()}};
  // A journal error does not stop the save; the caller learns of it from the warning.
  if (fault) answer["warnings"] = json::Value::array({unrecorded_save_warning(*fault)});
  return answer;
}

}  // namespace tavelu::application
