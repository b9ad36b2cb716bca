/*
 * Runs the project writer for a pending save, in one call or as a start and a finish. Both ways
 * end in answer_of, which puts the session back before it turns a write error into the action's
 * answer.
 */
#include "application/files/project_save.h"

#include "application/files/project_writer.h"
#include "application/session/painting_session.h"

namespace tavelu::application {

namespace {

Status answer_of(PaintingSession& session, const PendingSave& save, Result<void, IoError> written) {
  if (written.ok()) return {};
  restore_session_before_save(session, save);
  return fail(action_error_from_io_error(std::move(written).error()));
}

}  // namespace

Status write_pending_project_save(PaintingSession& session, const PendingSave& save,
                                  const ProjectReplay& replay) {
  return answer_of(session, save, write_native_project(session.document, save.path, replay));
}

// Gives no status: a refusal met here is kept in the started save and comes out of the finish,
// which is also where the session is restored.
StartedProjectSave start_pending_project_save(PaintingSession& session, const PendingSave& save) {
  return start_native_project(session.document, save.path);
}

Status finish_pending_project_save(PaintingSession& session, const PendingSave& save, StartedProjectSave started,
                                   const ProjectReplay& replay) {
  return answer_of(session, save, finish_native_project(std::move(started), replay));
}

void restore_session_before_save(PaintingSession& session, const PendingSave& save) {
  session.file_path = save.previous_file_path;
  session.document.modified = save.previous_dirty;
  session.revision = save.revision;
}

}  // namespace tavelu::application
