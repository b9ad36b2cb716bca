#pragma once
// The project file of a save: the save operation left a pending save in
// the session, and the journal hook of its completed action writes the
// file with the replay archive it sealed for it.

#include "application/files/project_writer.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;
struct PendingSave;

// Writes the session's document to the save's path with `replay` embedded.
// A failure ("io" with the system's text) puts the session's project path,
// the document's unsaved-changes flag and the revision back to what they
// were before the save operation ran.
Status write_pending_project_save(PaintingSession& session, const PendingSave& save,
                                  const ProjectReplay& replay);
// The same in two steps (start_native_project): the document's part of the
// file is written while the replay is made; the session's document must not
// change in between.
StartedProjectSave start_pending_project_save(PaintingSession& session, const PendingSave& save);
Status finish_pending_project_save(PaintingSession& session, const PendingSave& save, StartedProjectSave started,
                                   const ProjectReplay& replay);

// The project path, unsaved-changes flag and revision as they were before
// the save operation ran.
void restore_session_before_save(PaintingSession& session, const PendingSave& save);

}  // namespace tavelu::application
