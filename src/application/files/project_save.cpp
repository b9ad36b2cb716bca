#include "application/files/project_save.h"

#include "application/files/project_writer.h"
#include "application/session/painting_session.h"

namespace tavelu::application {

Status write_pending_project_save(PaintingSession& session, const PendingSave& save,
                                  const ProjectReplay& replay) {
  auto written = write_native_project(session.document, save.path, replay);
  if (written.ok()) return {};
  restore_session_before_save(session, save);
  return fail(action_error_from_io_error(std::move(written).error()));
}

void restore_session_before_save(PaintingSession& session, const PendingSave& save) {
  session.file_path = save.previous_file_path;
  session.document.modified = save.previous_dirty;
  session.revision = save.revision;
}

}  // namespace tavelu::application
