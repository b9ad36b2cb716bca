#pragma once
// Running a planned step of a native plugin action: its admission, pixel
// access and binding, and the plugin instance it runs on.

#include "application/session/planner.h"
#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> run_native_step(PaintingSession& session, const PlannedStep& step,
                                    const plugins::ActionDefinition& definition);

}  // namespace tavelu::application
