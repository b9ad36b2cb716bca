#pragma once
// Beside the transform actions: the stored transform as the state query and
// the canvas state report it, handing a request to the desktop's Free
// Transform controls, and repeating the stored transform.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/document/document.h"

namespace tavelu::application {

struct PaintingSession;

// {"available": false} without a stored transform, else its stored form with
// "denominator" (always) and "available": true.
json::Value describe_transform_availability(const engine::Document& document);

// canvas.transform.state
Result<json::Value> handle_transform_state(PaintingSession& session, Operation operation, const json::Value& args);
// canvas.transform.configure: {"queued": true} once the desktop has the request.
Result<json::Value> configure_free_transform_controls(PaintingSession& session, Operation operation,
                                                      const json::Value& args);
// The stored transform once more on its target; with `copy`, as a new layer
// above the source.
Result<json::Value> handle_transform_repeat(PaintingSession& session, bool copy);

}  // namespace tavelu::application
