#pragma once
// One layer action over one to sixteen layers as one undo step: the whole
// request is checked before the first layer changes, the action then runs
// once per layer through the executor inside one layer history group, and a
// batch that fails part way is taken back whole.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

struct Batch {
  std::string action;
  std::vector<std::uint64_t> layer_ids;
  json::Value args = json::Value::object();
};

// The request as an object or as the array [action, layer_ids, args]:
// one of the nine batchable actions, one to sixteen unique ids, and
// arguments that action accepts inside a batch.
Result<Batch> read_layer_batch_request(const json::Value& args);
// Planning's check: the request reads.
Status check_layer_batch_arguments(const json::Value& args);

// A copy of the batch's arguments; the actions that name their layer get
// `layer_id` set to the target.
json::Value batch_child_arguments(const Batch& batch, std::uint64_t target);

Result<json::Value> handle_layer_batch(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
