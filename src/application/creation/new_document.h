#pragma once
// A new document in place of the session's, and the read-only plan of one.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Fails with "stroke_active" during a contact; answers the canvas state.
Result<json::Value> handle_new_document(PaintingSession& session, Operation operation, const json::Value& args);
// The size, document info and pixel estimate; changes nothing.
Result<json::Value> handle_new_document_plan(PaintingSession& session, Operation operation, const json::Value& args);

// "stroke_active" / "Finish the current contact before changing document
// setup" during a contact, while its recording is pending, or while the
// document holds one unfinished.
Status check_document_setup_contact(const PaintingSession& session);

// Zoom 1, no pan, fit, no mirroring.
void reset_view(PaintingSession& session);

}  // namespace tavelu::application
