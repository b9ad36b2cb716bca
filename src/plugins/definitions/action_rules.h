#pragma once
// What an action accepts and whether it may change the document.

#include <span>

#include "common/json/json.h"
#include "common/operation.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::plugins {

// The declared input schema, else the built-in operation's, else
// {"type": "object"}.
json::Value action_input_schema(const ActionDefinition& definition);

// A built-in operation is read-only when it is one of the read-only queries; a
// native action when it declares so; a macro never, whatever it declares.
bool action_is_read_only(const ActionDefinition& definition);
bool operation_is_read_only(Operation operation);
// The read-only operations in code order.
std::span<const Operation> read_only_operations();

}  // namespace tavelu::plugins
