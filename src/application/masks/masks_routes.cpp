/*
 * Sends the raster mask operations to one shared handler, which tells them apart by the operation
 * it is passed. Each row also carries the same argument check, which acts on mask_create and
 * mask_target and passes the rest.
 */
#include "application/masks/mask_arguments.h"
#include "application/masks/raster_mask_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Drops the session so that the shared argument check fits the signature of a route's check.
Status read_mask_target(const PaintingSession&, Op operation, const json::Value& args) {
  return read_mask_target_argument(operation, args);
}

// A new mask operation needs a row here as well as a branch in the handler.
constexpr Route routes[] = {
    {Op::mask_query, handle_raster_mask_action, read_mask_target},
    {Op::mask_create, handle_raster_mask_action, read_mask_target},
    {Op::mask_delete, handle_raster_mask_action, read_mask_target},
    {Op::mask_properties, handle_raster_mask_action, read_mask_target},
    {Op::mask_target, handle_raster_mask_action, read_mask_target},
    {Op::mask_fill, handle_raster_mask_action, read_mask_target},
    {Op::mask_invert, handle_raster_mask_action, read_mask_target},
    {Op::mask_from_selection, handle_raster_mask_action, read_mask_target},
    {Op::mask_to_selection, handle_raster_mask_action, read_mask_target},
    {Op::mask_snapshot, handle_raster_mask_action, read_mask_target},
    {Op::mask_apply, handle_raster_mask_action, read_mask_target},
};

}  // namespace

std::span<const Route> masks_routes() { return routes; }

}  // namespace tavelu::application
