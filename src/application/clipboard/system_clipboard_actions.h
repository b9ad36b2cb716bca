#pragma once
// The system clipboard operations: copy, copy merged and cut publish the
// block with its origin record, paste and paste in place read an image back
// (to its recorded origin only when the record's digest matches), and the
// state reports which formats are offered. Every block also fills the
// session clipboard. They need the desktop's clipboard service.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> run_system_clipboard_action(PaintingSession& session, Operation operation);

}  // namespace tavelu::application
