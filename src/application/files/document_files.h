#pragma once
// Opening a file in place of the session's document, and saving the
// document as a native project.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// {"path"}: a native project (by magic or name) or a PNG, JPEG or BMP
// image; answers the canvas state. A failure leaves the session as it was.
Result<json::Value> handle_open(PaintingSession& session, Operation operation, const json::Value& args);
// {"path"}: leaves the pending save that the journal hook writes.
Result<json::Value> handle_save(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
