/*
 * Routes the selection operations to one shared handler, handle_selection_action, through a
 * constant table.
 */
#include "application/selection/selection_actions.h"
#include "application/selection/selection_arguments.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Shape, colour, grow and similar also name read_selection_arguments, which checks their arguments
// at planning time. The other rows leave that slot at its default, so the table gives them no such
// early check.
constexpr Route routes[] = {
    {Op::selection_shape, handle_selection_action, read_selection_arguments},
    {Op::select_layer_alpha, handle_selection_action},
    {Op::select_all, handle_selection_action},
    {Op::deselect, handle_selection_action},
    {Op::reselect, handle_selection_action},
    {Op::invert_selection, handle_selection_action},
    {Op::read_selection, handle_selection_action},
    {Op::expand_selection, handle_selection_action},
    {Op::contract_selection, handle_selection_action},
    {Op::feather_selection, handle_selection_action},
    {Op::smooth_selection, handle_selection_action},
    {Op::select_color, handle_selection_action, read_selection_arguments},
    {Op::grow_selection, handle_selection_action, read_selection_arguments},
    {Op::similar_selection, handle_selection_action, read_selection_arguments},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Route> selection_routes() { return routes; }

}  // namespace tavelu::application
