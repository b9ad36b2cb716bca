#include "application/session/replay_hooks.h"

#include <utility>

#include "application/files/project_save.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/session/replay_journal.h"

namespace tavelu::application {

Status synchronize_replay_before_action(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->synchronize(session) : Status{};
}

Result<bool> poll_replay_writer(PaintingSession& session, bool blocking) {
  return session.journal != nullptr ? session.journal->poll(session, blocking) : Result<bool>(false);
}

Status wait_replay_acknowledgement(PaintingSession&) { return {}; }

void take_pending_desktop_operation(PaintingSession& session) {
  session.replay.pending_contact_operation = false;
  PaintingContact& contact = session.contact;
  if (contact.recording && session.journal != nullptr) session.journal->take_contact(std::move(*contact.recording));
  contact.recording.reset();
  contact.deferred_end = false;
}

Status submit_background_recording(PaintingSession&, const RecordingRequest&, const std::optional<std::string>&) {
  return {};
}

Status journal_completed_action(PaintingSession& session, std::string_view action_id, const json::Value& args,
                                std::optional<Operation>, bool success, const std::optional<std::string>& error,
                                const json::Value*) {
  session.journal_context.reset();
  // Until saves seal their journal, the project carries no replay and the
  // save is journalled as any action, with the write's outcome.
  Status saved;
  std::optional<std::string> outcome = error;
  if (std::optional<PendingSave> save = std::exchange(session.pending_save, std::nullopt)) {
    // A recording that cannot take the save stops it before the file is written.
    if (Status started = start_replay_recording(session); !started.ok()) {
      restore_session_before_save(session, *save);
      return started;
    }
    saved = write_pending_project_save(session, *save, {});
    if (!saved.ok()) {
      success = false;
      outcome = saved.error().message;
    }
  }
  if (session.journal == nullptr) return saved;
  // The executor's nesting level once the request has finished.
  const std::uint64_t depth = session.execution_depth > 0 ? session.execution_depth - 1 : 0;
  TAVELU_TRY(session.journal->append_observed(session, RecordingRequest{std::string(action_id), args, depth},
                                              success, outcome));
  return saved;
}

Status journal_observed_action(PaintingSession& session, const RecordingRequest& request, bool success,
                               std::string_view error) {
  if (session.journal == nullptr) return {};
  return session.journal->append_observed(session, request, success, std::string(error));
}

Status snapshot_session_if_recording(PaintingSession&) { return {}; }

void discard_contact_recording(PaintingSession& session) { session.contact.recording.reset(); }

Status start_replay_recording(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->start(session) : Status{};
}

Status journal_pointer_stroke(PaintingSession& session, std::vector<Pointer> samples, bool final, bool success,
                              const std::optional<std::string>& failure) {
  if (session.journal == nullptr) return {};
  return session.journal->append_observed(session, PointerStrokeRecord{std::move(samples), final}, success, failure);
}

Status journal_rejected_input(PaintingSession& session, std::string text, std::string failure) {
  if (session.journal == nullptr) return {};
  return session.journal->append_observed(session, ObservedInputRecord{std::move(text)}, false, std::move(failure));
}

Status submit_pointer_samples_blocking(PaintingSession& session, bool end) {
  std::vector<Pointer> samples = take_pointer_batch(session);
  if (session.journal == nullptr) return {};
  return session.journal->submit_samples(session, std::move(samples), end);
}

Status pump_replay_recording(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->pump(session) : Status{};
}

Status roll_back_after_writer_failure(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->check_writer(session) : Status{};
}

bool recording_contact_complete(const PaintingSession& session) {
  const PaintingContact& contact = session.contact;
  if (!contact.recording || session.journal == nullptr) return true;
  return session.journal->contact_complete(*contact.recording);
}

void clear_pending_desktop_operation(PaintingSession& session) {
  PaintingContact& contact = session.contact;
  contact.recorded = false;
  contact.deferred_end = false;
  contact.recording.reset();
}

}  // namespace tavelu::application
