#include "application/session/replay_hooks.h"

#include "application/session/painting_session.h"

namespace tavelu::application {

Status synchronize_replay_before_action(PaintingSession&) { return {}; }

Result<bool> poll_replay_writer(PaintingSession&, bool) { return false; }

Status wait_replay_acknowledgement(PaintingSession&) { return {}; }

void take_pending_desktop_operation(PaintingSession& session) { session.replay.pending_contact_operation = false; }

Status submit_background_recording(PaintingSession&, const RecordingRequest&, const std::optional<std::string>&) {
  return {};
}

Status journal_completed_action(PaintingSession& session, std::string_view, const json::Value&,
                                std::optional<Operation>, bool, const std::optional<std::string>&,
                                const json::Value*) {
  session.journal_context.reset();
  session.pending_save.reset();
  return {};
}

Status journal_observed_action(PaintingSession&, const RecordingRequest&, bool, std::string_view) { return {}; }

Status snapshot_session_if_recording(PaintingSession&) { return {}; }

void discard_contact_recording(PaintingSession& session) { session.contact.recording_pending = false; }

}  // namespace tavelu::application
