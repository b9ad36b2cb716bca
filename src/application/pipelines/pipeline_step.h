#pragma once
// One step of a pipeline as callers write it: an object of "id", "action"
// and the optional "args" and "output_schema", or an array of two to four
// elements in that order. Unknown members are refused.

#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PipelineStep {
  std::string id;
  std::string action;
  // Absent: the empty object.
  json::Value args = json::Value::object();
  // Absent or null: none.
  std::optional<json::Value> output_schema;
};

// The "steps" value (null when absent) as a list of steps, with the reader's
// fault. The count is not checked here.
Result<std::vector<PipelineStep>, json::Error> read_pipeline_steps(const json::Value& steps);

}  // namespace tavelu::application
