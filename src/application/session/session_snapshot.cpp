#include "application/session/session_snapshot.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

SessionSnapshot capture_atomic_snapshot(const PaintingSession& session, bool with_document) {
  SessionSnapshot snapshot{std::nullopt,          session.revision,     session.selected_tool,
                           session.tool_kind,     session.parameters,   session.view,
                           session.presentation,  session.state_entries, session.file_path,
                           session.source_file_path, session.replay.journal_entries};
  if (with_document) snapshot.document = session.document;
  return snapshot;
}

void restore_committed_session_state(const SessionSnapshot& snapshot, PaintingSession& session) {
  // The revision goes back only with the document it numbers.
  if (snapshot.document) {
    session.document = *snapshot.document;
    session.revision = snapshot.revision;
  }
  session.selected_tool = snapshot.selected_tool;
  session.tool_kind = snapshot.tool_kind;
  session.parameters = snapshot.parameters;
  session.view = snapshot.view;
  session.presentation = snapshot.presentation;
  session.state_entries = snapshot.state_entries;
  session.file_path = snapshot.file_path;
  session.source_file_path = snapshot.source_file_path;
  session.replay.journal_entries = snapshot.journal_entries;
}

}  // namespace tavelu::application
