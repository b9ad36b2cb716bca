/*
 * Builds the status answer in layers: the live recording's summary, or zeros when there is none,
 * then the contact, commit and fault fields, some of which replace earlier values.
 */
#include "application/replay/replay_status.h"

#include "application/replay/replay_recorder.h"
#include "application/session/painting_session.h"
#include "application/session/replay_journal.h"

namespace tavelu::application {

Result<json::Value> handle_replay_status(PaintingSession& session, Operation, const json::Value&) {
  const ReplayRecorder* recorder = session.journal != nullptr ? session.journal->live_recording() : nullptr;
  json::Value status = recorder != nullptr
                           ? build_replay_summary(*recorder)
                           : json::Value{{"recording", true}, {"events", 0}, {"frames", 0}, {"bytes", 0}};
  const std::uint64_t pending = session.contact.batch.size();
  status["pending_samples"] = pending;
  // Every record is written before its hook returns: nothing waits for a writer.
  status["worker_pending_samples"] = 0;
  status["worker_pending_tool_changes"] = 0;
  // A deferred end counts as pending only while the batch still holds samples.
  status["contact_finish_pending"] = session.contact.deferred_end && pending != 0;
  status["transaction_pending"] = false;
  // Read back from the summary, so it must follow it; without a live recording there is no head
  // hash and this is null.
  status["committed_head_hash"] = status.contains("head_hash") ? status["head_hash"] : json::Value(nullptr);
  status["committed_events"] = status["events"];
  const std::optional<std::string>& fault = session.replay.journal_error;
  status["fault"] = fault ? json::Value(*fault) : json::Value(nullptr);
  // Replaces the true set by either starting value, so a recorded fault turns it off.
  status["recording"] = !fault.has_value();
  status["loaded"] = nullptr;
  return status;
}

}  // namespace tavelu::application
