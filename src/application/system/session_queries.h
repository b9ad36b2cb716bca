#pragma once
// The queries the dispatcher answers itself: the canvas state, the plugins
// report and the plan of enabling or disabling one plugin, and the event log.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_state_query(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> handle_plugins_report(PaintingSession& session, Operation operation, const json::Value& args);
// {"id", "enabled", "disabled"?}: nothing is changed.
Result<json::Value> handle_plugin_plan(PaintingSession& session, Operation operation, const json::Value& args);
// {"after"?}: the retained events with a greater sequence.
Result<json::Value> handle_events_query(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
