#pragma once
// Argument schemas of the nine adjustment-layer operations. The descriptions
// state rules the handlers enforce that no schema keyword expresses.

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// Operations other than preview, read, create, set, move, delete and inspect
// get the schema without arguments.
json::Value adjustments_schema(Operation operation);

}  // namespace tavelu::plugins
