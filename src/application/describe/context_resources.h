#pragma once
// "context.read": the current values of named state resources in one call,
// each read on its own, so one failing resource fails only its own entry.
// Plain functions, so every server (the protocol server's state resources
// among them) reads them the same way.

#include <string_view>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// {"revision", "resources": {id: {"ok": true, "value"} | {"ok": false,
// "error"}}}; without "resources" the eight built-in ones. Fails only when
// "resources" is not an array of strings.
Result<json::Value> read_context_resources(PaintingSession& session, const json::Value& args);

// The entry of one resource, as read_context_resources gives it.
json::Value read_context_resource(PaintingSession& session, std::string_view resource);

// The "document.active" value: the canvas, its layers and groups, and where
// it came from and is saved to.
json::Value document_active_value(const PaintingSession& session);

Result<json::Value> handle_context_read(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
