#pragma once
// The document as PNG data: the export to a file, its plan, the Base64
// previews and snapshots, and the desktop's export dialog request. One
// density rule serves them all (engine/project/png_density.h).

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// export: the plan report with "path" and "sha256"; leaves the export's
// journal context.
Result<json::Value> handle_export(PaintingSession& session, Operation operation, const json::Value& args);
// export_plan: the plan report; renders nothing.
Result<json::Value> handle_export_plan(PaintingSession& session, Operation operation, const json::Value& args);
// export_preview and render: the plan report with "mimeType" and "data".
Result<json::Value> handle_export_preview(PaintingSession& session, Operation operation, const json::Value& args);
// export_dialog: queues "canvas.export.open" for the desktop.
Result<json::Value> handle_export_dialog(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
