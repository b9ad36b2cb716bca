#pragma once
// The one answer of every operation whose handler is not built yet.

#include "common/action_error.h"
#include "common/operation.h"

namespace tavelu::application {

// "not_implemented" / "Operation {name} is not implemented yet".
ActionError operation_not_built(Operation operation);

}  // namespace tavelu::application
