/*
 * Binds the workbench and window operations to their handlers in one constant table. An entry may
 * also name a reader that checks the arguments at planning time; entries without one, such as
 * settings_read, leave their checks to the handler.
 */
#include "application/session/route_families.h"
#include "application/workbench/window_actions.h"
#include "application/workbench/workbench_actions.h"

namespace tavelu::application {

namespace {

using Op = Operation;

constexpr Route routes[] = {
    {Op::ui, handle_workbench_action, read_workbench_arguments},
    {Op::selection_overlay, handle_workbench_action, read_workbench_arguments},
    {Op::selection_edges, handle_workbench_action, read_workbench_arguments},
    {Op::capture_workspace, handle_workbench_action, read_workbench_arguments},
    {Op::settings_read, handle_workbench_action},
    {Op::settings_write, handle_workbench_action},
    {Op::window_command, handle_window_action, read_window_arguments},
    {Op::window_state, handle_window_action},
    {Op::window_layout, handle_window_action, read_window_arguments},
    {Op::workspace_save, handle_window_action, read_window_arguments},
    {Op::workspace_switch, handle_window_action, read_window_arguments},
    {Op::workspace_delete, handle_window_action, read_window_arguments},
    {Op::workspace_list, handle_window_action},
    {Op::window_capture, handle_window_action, read_window_arguments},
    {Op::window_drop, handle_window_action, read_window_arguments},
};

}  // namespace

// The span points into the table, which has static storage, so callers may keep it for the life of
// the program.
std::span<const Route> workbench_routes() { return routes; }

}  // namespace tavelu::application
