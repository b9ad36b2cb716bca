#pragma once
// The replay journal's hooks into the executor. None records anything yet:
// each succeeds and leaves the session as it is, except that the journal hook
// of a completed action consumes what the action left for it (the journal
// context and a pending save).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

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
void take_pending_desktop_operation(PaintingSession& session);
Status submit_background_recording(PaintingSession& session, const RecordingRequest& request,
                                   const std::optional<std::string>& outcome);
Status journal_completed_action(PaintingSession& session, std::string_view action_id, const json::Value& args,
                                std::optional<Operation> operation, bool success,
                                const std::optional<std::string>& error, const json::Value* result);
Status journal_observed_action(PaintingSession& session, const RecordingRequest& request, bool observed_input,
                               std::string_view error);
Status snapshot_session_if_recording(PaintingSession& session);
void discard_contact_recording(PaintingSession& session);

}  // namespace tavelu::application
