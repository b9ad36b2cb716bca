#pragma once
// One step of a pipeline as callers write it: an object of "id", "action"
// and the optional "args" and "output_schema", or an array of two to four
// elements in that order. Unknown members are refused.

#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

// The values stay in the request they were read from, which must outlive
// the step: a pipeline's arguments are not copied to be checked.
struct PipelineStep {
  std::string id;
  std::string action;
  // Absent: none (the step runs with the empty object).
  const json::Value* args = nullptr;
  // Absent or null: none.
  const json::Value* output_schema = nullptr;

  const json::Value& arguments() const;
};

// The "steps" value (null when absent) as a list of steps, with the reader's
// fault. The count is not checked here.
Result<std::vector<PipelineStep>, json::Error> read_pipeline_steps(const json::Value& steps);

}  // namespace tavelu::application
