/*
 * Ties four query operations to their handlers in a constant table, handed out as a span that
 * stays valid for the program's lifetime.
 */
#include "application/session/route_families.h"
#include "application/system/session_queries.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::state, handle_state_query},
    {Operation::plugins, handle_plugins_report},
    {Operation::plugin_plan, handle_plugin_plan},
    {Operation::events, handle_events_query},
};

}  // namespace

std::span<const Route> system_routes() { return routes; }

}  // namespace tavelu::application
