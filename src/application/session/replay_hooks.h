#pragma once
// The replay journal's hooks into the executor and the pointer path. They
// reach the session's journal (replay_journal.h) when it has one; without
// one each succeeds as a session that does not record, except that the
// journal hook of a completed action consumes what the action left for it
// (the journal contexts and a pending save) and a submitted pointer batch
// is dropped. While an atomic group runs (its request is journalled as a
// whole) the synchronising and journalling hooks journal nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/session/pointer.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;
struct SessionSnapshot;

// One action as a recording source.
struct RecordingRequest {
  std::string action;
  json::Value args;
  std::uint64_t depth = 0;
};

Status synchronize_replay_before_action(PaintingSession& session);
// Whether an acknowledgement of the background writer was taken.
Result<bool> poll_replay_writer(PaintingSession& session, bool blocking);
Status wait_replay_acknowledgement(PaintingSession& session);
// Moves the current desktop operation to the back of the released ones.
void take_pending_desktop_operation(PaintingSession& session);
Status submit_background_recording(PaintingSession& session, const RecordingRequest& request,
                                   const std::optional<std::string>& outcome);
Status journal_completed_action(PaintingSession& session, std::string_view action_id, const json::Value& args,
                                std::optional<Operation> operation, bool success,
                                const std::optional<std::string>& error, const json::Value* result);
Status journal_observed_action(PaintingSession& session, const RecordingRequest& request, bool success,
                               std::string_view error);
Status snapshot_session_if_recording(PaintingSession& session);
void discard_contact_recording(PaintingSession& session);

// The state a desktop operation starting now goes back to, with the journal
// base its recording continues from: the journal's committed state when it
// records (the live planes must be recorded), else a copy without planes.
// Taken in place into `slot`: a snapshot moves at a cost, as its queue
// allocates.
void make_desktop_operation(std::optional<SessionSnapshot>& slot, PaintingSession& session);
// The journal's committed state when the session records it, for a
// snapshot taken right after the journal caught up with the live session.
std::optional<SessionSnapshot> capture_recorded_snapshot(PaintingSession& session);

// The pointer path's hooks.
Status start_replay_recording(PaintingSession& session);
// One stroke record of samples; `final` when it ends the recorded contact.
Status journal_pointer_stroke(PaintingSession& session, std::vector<Pointer> samples, bool final,
                              bool success, const std::optional<std::string>& failure);
// An input refused by validation, with its error as "code: message".
Status journal_rejected_input(PaintingSession& session, std::string text, std::string failure);
// Hands the session's pointer batch to the writer; the session keeps an empty one.
Status submit_pointer_samples_blocking(PaintingSession& session, bool end);
Status pump_replay_recording(PaintingSession& session);
// Passes a journalling step's result on; a writer failure first rolls the
// session back to the last state the journal holds for certain.
Status roll_back_after_writer_failure(PaintingSession& session, Status result);
// Whether the writer still holds records of the recording contact; true
// without a journal.
bool recording_contact_complete(const PaintingSession& session);
// Clears the contact-recorded and deferred-end flags and drops the recording contact.
void clear_pending_desktop_operation(PaintingSession& session);

}  // namespace tavelu::application
