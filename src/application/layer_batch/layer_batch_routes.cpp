/*
 * Ties the layer batch operation to its handler and argument check. The table has static storage,
 * so the returned span stays valid after the call.
 */
#include "application/layer_batch/layer_batch.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

Status read_batch(const PaintingSession&, Operation, const json::Value& args) {
  return check_layer_batch_arguments(args);
}

constexpr Route routes[] = {
    {Operation::layer_batch, handle_layer_batch, read_batch},
};

}  // namespace

std::span<const Route> layer_batch_routes() { return routes; }

}  // namespace tavelu::application
