#pragma once
// The compositing graph's three operations (read, set, catalog) with the
// renderer status of the bound compositor, and the renderer error
// constructors other operations report with.

#include <string>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/graph/node_kind.h"

namespace tavelu::application {

struct PaintingSession;

// graph_read, graph_set and graph_catalog.
Result<json::Value> handle_compositing_action(PaintingSession& session, Operation operation, const json::Value& args);

// The compositor capabilities, every one false without a compositor:
// renderer_available, _transparent, _mix, _histogram_plan, _levels,
// _channel_levels, _curves, _hsl and _quantization.
json::Value renderer_status_json(const PaintingSession& session);

ActionError blend_mode_unavailable_error(std::string message);
ActionError mix_unavailable_error(std::string message);
ActionError graph_error(std::string message);
ActionError renderer_plan_error(std::string message);
ActionError renderer_missing_error(std::string message);
ActionError adjustment_renderer_error(std::string message);
// "quantization_unavailable", "hsl_unavailable", "curves_unavailable" or
// "levels_unavailable": the kind of the adjustment node whose check failed.
ActionError adjustment_capability_error(engine::NodeKindTag failing_kind, std::string message);

}  // namespace tavelu::application
