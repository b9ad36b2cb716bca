#pragma once
// The Free Transform actions: canvas.transform (transform_pixels) samples
// the target through the painting library and commits it as one undo step;
// canvas.transform.plan (transform_plan) reports the geometry, staging and
// preview cost of the same request and changes nothing.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_transform_pixels(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> handle_transform_plan(PaintingSession& session, Operation operation, const json::Value& args);

// The executor's owner pre-checks of a transform step, before the raster
// mask guard: true when the request resolves to an owner scope that may run.
Result<bool> check_owner_transform_step(const PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
