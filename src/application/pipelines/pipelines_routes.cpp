#include "application/pipelines/pipeline_runner.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

// The runner reads its steps itself, and a step's references are only
// complete once earlier steps ran: it has no reader of its own.
constexpr Route routes[] = {
    {Operation::pipeline_run, handle_pipeline_run},
};

}  // namespace

std::span<const Route> pipelines_routes() { return routes; }

}  // namespace tavelu::application
