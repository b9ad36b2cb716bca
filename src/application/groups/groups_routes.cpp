/*
 * Connects the group operations to the single handler that runs them and to the argument check
 * that goes with each.
 */
#include "application/groups/group_arguments.h"
#include "application/groups/groups_handler.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// The session is ignored: the check depends on the operation and its arguments alone, and
// handle_group_action repeats it.
Status read_group_arguments(const PaintingSession&, Op operation, const json::Value& args) {
  return check_group_arguments(operation, args);
}

// Apart from group_query, each operation here also needs its case in run_group_step, whose default
// refuses it.
constexpr Route routes[] = {
    {Op::group_query, handle_group_action, read_group_arguments},
    {Op::group_create, handle_group_action, read_group_arguments},
    {Op::group_create_selected, handle_group_action, read_group_arguments},
    {Op::group_properties, handle_group_action, read_group_arguments},
    {Op::group_move, handle_group_action, read_group_arguments},
    {Op::group_ungroup, handle_group_action, read_group_arguments},
    {Op::group_ungroup_parent, handle_group_action, read_group_arguments},
    {Op::group_delete, handle_group_action, read_group_arguments},
    {Op::group_duplicate, handle_group_action, read_group_arguments},
    {Op::group_merge, handle_group_action, read_group_arguments},
    {Op::group_select_layers, handle_group_action, read_group_arguments},
};

}  // namespace

// The array has static storage, so the span stays valid.
std::span<const Route> groups_routes() { return routes; }

}  // namespace tavelu::application
