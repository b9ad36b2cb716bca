#pragma once
// The raster mask operations: query and snapshot (reads that leave a
// contact alone), create, delete, properties, paint target, fill, invert,
// replace from and load as the selection, and apply to the owner layer.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_raster_mask_action(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
