/*
 * Binds the graph and histogram operations to their handlers. The three graph operations share one
 * handler that switches on the operation, while the histogram query also has an argument check of
 * its own.
 */
#include "application/compositing/compositing_actions.h"
#include "application/compositing/histogram_actions.h"
#include "application/compositing/histogram_arguments.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

Result<json::Value> sample_histogram(PaintingSession& session, Op, const json::Value& args) {
  return handle_histogram_sample(session, args);
}

// Parses the arguments and drops the result. The handler parses them again with the same reader,
// so both apply the same rules.
Status read_histogram_source(const PaintingSession&, Op, const json::Value& args) {
  auto source = read_histogram_source_arguments(args);
  if (!source.ok()) return fail(std::move(source).error());
  return {};
}

constexpr Route routes[] = {
    {Op::graph_read, handle_compositing_action},
    {Op::graph_set, handle_compositing_action},
    {Op::graph_catalog, handle_compositing_action},
    {Op::histogram_query, sample_histogram, read_histogram_source},
};

}  // namespace

std::span<const Route> compositing_routes() { return routes; }

}  // namespace tavelu::application
