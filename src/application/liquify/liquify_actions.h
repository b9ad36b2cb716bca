#pragma once
// Multi-layer Liquify through the catalog: canvas.liquify (apply and
// publish with undo), canvas.liquify.plan (scope, sizes and preview cost),
// canvas.liquify.preview (the liquified document as PNG with the action
// that applies it) and canvas.liquify.open (the desktop dialog). Each opens
// its own draft for the one action; nothing is kept between actions.

#include <memory>

#include "common/action.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/liquify/liquify_draft.h"
#include "engine/liquify/liquify_request.h"

namespace tavelu::application {

struct PaintingSession;

// Reader errors: "invalid_arguments" with the reader's message.
Result<engine::LiquifyRequest> parse_liquify_request(const json::Value& args);
json::Value liquify_request_to_value(const engine::LiquifyRequest& request);
// canvas.liquify of the request, expected at the request's revision.
Action build_liquify_apply_action(const engine::LiquifyRequest& request);

engine::LiquifyContext liquify_context(const PaintingSession& session);
// Opens a draft on the session's document with its painting library.
Result<engine::LiquifyDraft, std::string> open_session_liquify_draft(const PaintingSession& session,
                                                                     engine::LiquifyRequest request);

// The executor's check before routing: the request read and admitted.
Status check_liquify_request(const PaintingSession& session, const json::Value& args);

Result<json::Value> handle_liquify_apply(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> handle_liquify_plan(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> handle_liquify_preview(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> open_liquify_controls(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
