#pragma once
// The window, workspace and screenshot requests. None touches the document
// or waits for the desktop: each checks what it can, records the request in
// the session's state map and, in the desktop session, queues it for the
// frame, which records the outcome. Also the window state they report.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_window_action(PaintingSession& session, Operation operation, const json::Value& args);
// The planning-time reader: panels, targets, the layout's size and names.
Status read_window_arguments(const PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
