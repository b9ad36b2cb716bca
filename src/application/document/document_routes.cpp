/*
 * Pairs the document operations with their handlers; undo and redo share one handler, which tells
 * them apart by the operation it receives.
 */
#include "application/document/document_operations.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::document_info, handle_document_info},
    {Operation::document_resolution, handle_document_resolution},
    {Operation::undo, handle_undo_redo},
    {Operation::redo, handle_undo_redo},
};

}  // namespace

std::span<const Route> document_routes() { return routes; }

}  // namespace tavelu::application
