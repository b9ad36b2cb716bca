/*
 * Binds the new-document operation and its plan to their handlers, with one argument check for
 * both.
 */
#include "application/creation/new_document.h"
#include "application/creation/new_document_parameters.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

// Only the outcome of the parse is kept; the handlers read the same parameters again for their
// values.
Status read_new_document_arguments(const PaintingSession&, Operation, const json::Value& args) {
  auto parameters = read_new_document_parameters(args);
  if (!parameters.ok()) return fail(std::move(parameters).error());
  return {};
}

constexpr Route routes[] = {
    {Operation::new_, handle_new_document, read_new_document_arguments},
    {Operation::new_plan, handle_new_document_plan, read_new_document_arguments},
};

}  // namespace

std::span<const Route> creation_routes() { return routes; }

}  // namespace tavelu::application
