#pragma once
// The replay operations: status, events, verification, archive export and
// load, seeking, snapshots, time-lapse frames, recovery of the canvas and
// the request for the replay panel. They read the live recording or the
// loaded replay ("source": "loaded") and never change the document.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;
struct ReplayRecorder;

Result<json::Value> handle_replay_action(PaintingSession& session, Operation operation, const json::Value& args);

// The live recording or the loaded replay; "replay_missing" when it is not there.
Result<ReplayRecorder*> replay_status_message(PaintingSession& session, bool loaded);
// Whether the arguments name the loaded replay: "source" is exactly "loaded".
bool loaded_source(const json::Value& args);
// A non-negative JSON integer member; anything else is absent.
std::optional<std::uint64_t> integer_argument(const json::Value& args, std::string_view key);

// The requests that changed nothing yet: the wait for the writer's answers
// and the contact's last samples, before a replay is sealed.
Status finish_contact_before_sealing(PaintingSession& session, const char* refusal);

}  // namespace tavelu::application
