/*
 * Connects the executor and the pointer path to the journal held by the session, and gives a
 * neutral answer where that pointer is null. Most hooks test session.journal and then forward, and
 * the synchronising and journalling ones also stand down while atomic_depth is above zero. The
 * recorder is read directly when a snapshot is captured, to find the committed state a desktop
 * operation can go back to. A pending project save travels with the completed action: it is
 * written here when no entry is made, and by complete_action otherwise.
 */
#include "application/session/replay_hooks.h"

#include <utility>

#include "application/files/project_save.h"
#include "application/replay/replay_recorder.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/session/replay_journal.h"
#include "application/session/session_snapshot.h"

namespace tavelu::application {

namespace {

// An atomic group is journalled as a whole, once it has run.
bool suppressed(const PaintingSession& session) { return session.atomic_depth > 0; }

// The live recording, when it records the session's document.
const ReplayRecorder* recording_of(const PaintingSession& session) {
  // A failed recorder or one started for another document counts as no recording, so callers never
  // pair its committed state with the current document.
  if (session.journal == nullptr || session.replay.journal_error || !session.replay.recorder_matches_document)
    return nullptr;
  // The cast picks the const overload of live_recording. A journal has to override both overloads,
  // since the base answers null and snapshots would then be taken as if nothing recorded.
  return static_cast<const ReplayJournal*>(session.journal)->live_recording();
}

}  // namespace

Status synchronize_replay_before_action(PaintingSession& session) {
  if (session.journal == nullptr || suppressed(session)) return {};
  return session.journal->synchronize(session);
}

Result<bool> poll_replay_writer(PaintingSession& session, bool blocking) {
  return session.journal != nullptr ? session.journal->poll(session, blocking) : Result<bool>(false);
}

Status wait_replay_acknowledgement(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->wait_acknowledgement(session) : Status{};
}

void take_pending_desktop_operation(PaintingSession& session) {
  PaintingContact& contact = session.contact;
  // The flag `recorded` is left as it is, unlike in clear_pending_desktop_operation.
  if (contact.recording) contact.released.push_back(std::move(*contact.recording));
  // Moving from an optional's value leaves the optional engaged, so without the reset the contact
  // would still appear to hold a recording.
  contact.recording.reset();
  contact.deferred_end = false;
}

Status submit_background_recording(PaintingSession& session, const RecordingRequest& request,
                                   const std::optional<std::string>& outcome) {
  // Atomic depth is not tested here, so a background submission reaches the journal even while a
  // group runs.
  if (session.journal == nullptr) return {};
  return session.journal->submit_background(session, request, outcome);
}

// Works on its own copy of the action, so a failed save changes what is journalled and not what
// the caller holds. The operation and result fields are not passed on by this default.
Status ReplayJournal::complete_action(PaintingSession& session, CompletedAction action) {
  Status saved;
  // The exchange empties the slot before writing, so a save that fails is not picked up again by
  // the next action.
  if (std::optional<PendingSave> save = std::exchange(session.pending_save, std::nullopt)) {
    saved = write_pending_project_save(session, *save, {});
    if (!saved.ok()) {
      // An action that ran well but whose save failed is journalled as failed, with the save's
      // message as its error.
      action.success = false;
      action.error = saved.error().message;
    }
  }
  TAVELU_TRY(append_observed(session, RecordingRequest{std::string(action.action), action.args, action.depth},
                             action.success, action.error));
  // Returned after the entry is appended, so the caller learns of the failed save and the journal
  // still has the action.
  return saved;
}

Status journal_completed_action(PaintingSession& session, std::string_view action_id, const json::Value& args,
                                std::optional<Operation> operation, bool success,
                                const std::optional<std::string>& error, const json::Value* result) {
  if (session.journal == nullptr || suppressed(session)) {
    // No recording takes the save here (none, or the outer request is
    // journalled as a whole): its file is written now, with no replay.
    Status saved;
    if (std::optional<PendingSave> save = std::exchange(session.pending_save, std::nullopt))
      saved = write_pending_project_save(session, *save, {});
    // Inside an atomic group with a journal the context is kept, as the outer request is still to
    // be journalled.
    if (session.journal == nullptr) session.journal_context.reset();
    return saved;
  }
  // The executor's nesting level once the request has finished.
  const std::uint64_t depth = session.execution_depth > 0 ? session.execution_depth - 1 : 0;
  // An execution_depth of 1 gives depth 0 and 3 gives 2; the zero test keeps 0 from wrapping to a
  // huge unsigned value. CompletedAction refers to action_id, args and result without owning them,
  // so they have to outlive this call.
  return session.journal->complete_action(session,
                                          CompletedAction{action_id, args, operation, success, error, result, depth});
}

Status journal_observed_action(PaintingSession& session, const RecordingRequest& request, bool success,
                               std::string_view error) {
  if (session.journal == nullptr || suppressed(session)) return {};
  // The string becomes an engaged optional even on success, so `success` tells the outcome, not
  // the presence of a failure text.
  return session.journal->append_observed(session, request, success, std::string(error));
}

Status snapshot_session_if_recording(PaintingSession&) { return {}; }

// The recording is destroyed here, not moved to `released`, and the contact's flags stay as they
// are.
void discard_contact_recording(PaintingSession& session) { session.contact.recording.reset(); }

void make_desktop_operation(std::optional<SessionSnapshot>& slot, PaintingSession& session) {
  const ReplayRecorder* recorder = recording_of(session);
  if (recorder == nullptr) return capture_contact_snapshot(slot, session);
  capture_committed_snapshot(slot, session, recorder->committed_state);
  // Both capture functions fill the slot themselves; the journal base is added after the capture
  // because that call is what engages the slot.
  slot->journal_base = take_journal_base(*recorder);
}

std::optional<SessionSnapshot> capture_recorded_snapshot(PaintingSession& session) {
  const ReplayRecorder* recorder = recording_of(session);
  std::optional<SessionSnapshot> snapshot;
  // While submissions are outstanding the committed state can lag behind the live session, so no
  // snapshot is given. A recorder without a writer has nothing outstanding and passes.
  if (recorder == nullptr || (recorder->writer && outstanding_submissions(*recorder->writer) != 0)) return snapshot;
  capture_committed_snapshot(snapshot, session, recorder->committed_state);
  return snapshot;
}

Status start_replay_recording(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->start(session) : Status{};
}

Status journal_pointer_stroke(PaintingSession& session, std::vector<Pointer> samples, bool final, bool success,
                              const std::optional<std::string>& failure) {
  if (session.journal == nullptr || suppressed(session)) return {};
  return session.journal->append_observed(session, PointerStrokeRecord{std::move(samples), final}, success, failure);
}

Status journal_rejected_input(PaintingSession& session, std::string text, std::string failure) {
  if (session.journal == nullptr || suppressed(session)) return {};
  return session.journal->append_observed(session, ObservedInputRecord{std::move(text)}, false, std::move(failure));
}

Status submit_pointer_samples_blocking(PaintingSession& session, bool end) {
  if (session.journal == nullptr) {
    (void)take_pointer_batch(session);
    // The batch was still taken, so its samples cannot run into those of a later contact.
    return {};
  }
  return session.journal->submit_samples(session, take_pointer_batch(session), end);
}

Status pump_replay_recording(PaintingSession& session) {
  return session.journal != nullptr ? session.journal->pump(session) : Status{};
}

Status roll_back_after_writer_failure(PaintingSession& session, Status result) {
  // Successful results come through here too; the base roll_back returns whatever it is given, and
  // an overriding journal decides when to restore.
  if (session.journal == nullptr) return result;
  return session.journal->roll_back(session, std::move(result));
}

bool recording_contact_complete(const PaintingSession& session) {
  const PaintingContact& contact = session.contact;
  // Without a recording there is nothing to wait for, so the journal is not asked.
  if (!contact.recording || session.journal == nullptr) return true;
  return session.journal->contact_complete(session);
}

// Recordings already in `released` and samples in the batch survive this call.
void clear_pending_desktop_operation(PaintingSession& session) {
  PaintingContact& contact = session.contact;
  contact.recorded = false;
  contact.deferred_end = false;
  contact.recording.reset();
}

}  // namespace tavelu::application
