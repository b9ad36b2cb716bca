#pragma once
// The replay operations the console needs to read a recording: the status
// of the live recording.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// The live recording's summary (or an empty one), its pending samples, its
// committed head and events, and the recording fault.
Result<json::Value> handle_replay_status(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
