#pragma once
// Threshold and posterize previews: the canvas with the active layer
// quantized, as PNG data, and the action that would apply exactly that.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// threshold_preview and posterize_preview.
Result<json::Value> handle_quantization_preview(PaintingSession& session, Operation operation,
                                                const json::Value& args);

}  // namespace tavelu::application
