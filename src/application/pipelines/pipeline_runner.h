#pragma once
// The pipeline runner: validates every step of a "pipeline.run" request
// before the first one runs, then runs the steps one by one through the
// executor, resolving each step's references to earlier responses, and
// stops at the first failure without undoing what completed. An atomic run
// is the executor's: it wraps the whole call in an atomic group.

#include <cstdint>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

inline constexpr std::size_t max_pipeline_steps = 128;

// The report of the run ("ok", "completed", "results", ...), or of a dry
// run; an error only for what is found before any step runs.
Result<json::Value> run_pipeline(PaintingSession& session, const json::Value& args);

// The dispatcher's route.
Result<json::Value> handle_pipeline_run(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
