#pragma once
// The one entry point of every action, whatever its caller: the desktop
// panels, the local action service, the console program, pipelines,
// workflows and native plugins' host queries.

#include "common/action.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Plans the action, applies the session-wide guards, runs each step and
// answers {"result": the last step's result, "revision": the revision after
// it}. Re-entrant on the session's thread: nested calls share the counters.
// `desktop` is set only by the desktop's own action runner.
Result<json::Value> execute_action(PaintingSession& session, Action action, bool desktop);

// {"action", "args", "expected_revision" when the request has one}.
json::Value action_to_value(const Action& action);

}  // namespace tavelu::application
