#pragma once
// Argument schemas of the group operations and of the layer filters that
// layer and group queries share.

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// The group query gets the layer filter schema; an operation without a form
// of its own gets the {group_id} form.
json::Value groups_schema(Operation operation);
// Nine optional filters, all combined with AND by the query.
json::Value layer_query_filter_schema();
// One stack entry {kind: layer, group or adjustment; id}, both required; also
// the owner of a raster mask.
json::Value stack_entry_schema();

}  // namespace tavelu::plugins
