#pragma once
// Two predicates of action definitions that the executor and its guards ask:
// whether a step may run inside an atomic document group (and is snapshotted
// for rollback), and what it may do to the active layer's pixels.
//
// They belong with the plugin registry's lookups and move there when it lands.

#include <span>

#include "common/operation.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

// A built-in operation of the document-atomic set, or a native action that
// declares so. Macros never are.
bool action_is_document_atomic(const plugins::ActionDefinition& definition);
bool operation_is_document_atomic(Operation operation);
// The document-atomic operations in code order.
std::span<const Operation> document_atomic_operations();

// none for read-only operations and for native actions that declare
// read_only; otherwise the declared access, geometry when undeclared.
plugins::PixelAccess effective_pixel_access(const plugins::ActionDefinition& definition);

}  // namespace tavelu::application
