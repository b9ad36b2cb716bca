#pragma once
// Routes each built-in operation to its handler: one table with an entry per
// operation, gathered from the family route lists. The dispatcher adds
// nothing before or after a handler; guards, snapshots, the revision and the
// journal are the executor's.

#include "application/session/route.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> dispatch_builtin_operation(PaintingSession& session, Operation operation,
                                               const json::Value& args);

// Whether the operation reaches a handler of its own rather than the one
// answer of operations not built yet.
bool operation_has_handler(Operation operation);

// The operation's planning-time argument reader, or null when it has none.
ArgumentReader operation_argument_reader(Operation operation);
// The operation's refusal during a contact that comes before its arguments,
// or null when it has none.
ContactRefusal operation_contact_refusal(Operation operation);

}  // namespace tavelu::application
