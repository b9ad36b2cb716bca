#pragma once
// Searching the hierarchy: the layer query's conditions over layers, group
// names and adjustment layers, answered as the group tree state whose rows
// are the matches with the groups around them and the contents of matched
// groups as context.

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Changes nothing; runs during a contact too.
Result<json::Value> run_group_query(const PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
