/*
 * Routes the move and arrange operations to two shared handlers, each row adding a reader that
 * checks the arguments on their own, without the session or the operation.
 */
#include "application/movement/arrangement_actions.h"
#include "application/movement/movement_actions.h"
#include "application/movement/movement_arguments.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

Status read_move_arguments(const PaintingSession&, Operation, const json::Value& args) {
  return read_movement_target_arguments(args);
}

Status read_arrange_arguments(const PaintingSession&, Operation, const json::Value& args) {
  return validate_arrangement_arguments(args);
}

// Each pair shares its handler and its reader, so a change to either reaches both operations.
constexpr Route routes[] = {
    {Operation::move_pixels, handle_move_layers, read_move_arguments},
    {Operation::nudge, handle_move_layers, read_move_arguments},
    {Operation::arrange_layers, handle_arrange_layers, read_arrange_arguments},
    {Operation::arrange_layers_plan, handle_arrange_layers, read_arrange_arguments},
};

}  // namespace

std::span<const Route> movement_routes() { return routes; }

}  // namespace tavelu::application
