#pragma once
// The operations on the session's one document: its info and resolution,
// and stepping through its history (opening and saving are files/).

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_document_info(PaintingSession& session, Operation operation, const json::Value& args);
// {"resolution_ppi": number}; an undoable edit when something changes.
Result<json::Value> handle_document_resolution(PaintingSession& session, Operation operation,
                                               const json::Value& args);
// Ends a contact first (committing its stroke), then undoes or redoes one step.
Result<json::Value> handle_undo_redo(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
