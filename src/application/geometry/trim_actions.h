#pragma once
// Trim: the rectangle that keeps the visible merged image without its
// uniform borders, reported (trim_bounds) or cropped to (canvas_trim).

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// trim_bounds: the trim report; canvas_trim: the canvas state. Code "trim".
Result<json::Value> handle_trim(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
