#pragma once
// The operations that drive the painting session without a pen: the tool,
// the brush parameters, single samples and whole strokes, the eyedropper and
// the canvas view.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// {"tool", "parameters"?}
Result<json::Value> handle_select_tool(PaintingSession& session, Operation operation, const json::Value& args);
// The brush parameter members to change.
Result<json::Value> handle_parameters(PaintingSession& session, Operation operation, const json::Value& args);
// One sample.
Result<json::Value> handle_pointer(PaintingSession& session, Operation operation, const json::Value& args);
// {"points": [...], "tool"?}: a down, moves and a final up.
Result<json::Value> handle_stroke(PaintingSession& session, Operation operation, const json::Value& args);
// {"x", "y"}
Result<json::Value> handle_pick(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> handle_view(PaintingSession& session, Operation operation, const json::Value& args);
// Toggles mirror_x (mirror_view) or mirror_y (mirror_view_vertical).
Result<json::Value> handle_mirror_view(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
