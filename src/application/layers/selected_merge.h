#pragma once
// Merging two to sixteen chosen layers into one under their common parent,
// planning such a merge, and asking the desktop to review it.

#include <cstdint>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// The "layer_ids" argument: "invalid_arguments" when it is not an array of
// unsigned integers, "selected_merge" unless 2..16 unique ids in 1..2^32-1.
Result<std::vector<std::uint64_t>> read_selected_merge_layer_ids(const json::Value& args);

// The plan as an object, with the revision and whether a contact is open.
Result<json::Value> build_selected_merge_plan(const PaintingSession& session, const std::vector<std::uint64_t>& ids);

// merge_layers, merge_selected_layers, merge_selected_layers_plan and open_selected_merge.
Result<json::Value> handle_selected_merge(PaintingSession& session, Operation operation, const json::Value& args);

ActionError selected_merge_error(std::string message);

}  // namespace tavelu::application
