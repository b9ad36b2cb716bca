/*
 * Binds each workflow operation to one shared handler, which is passed the operation and so can
 * tell them apart; the returned span views a constant table that lasts as long as the program.
 */
#include "application/session/route_families.h"
#include "application/workflows/workflow_actions.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::node_catalog, handle_workflow_action},    {Operation::workflow_read, handle_workflow_action},
    {Operation::workflow_set, handle_workflow_action},    {Operation::workflow_patch, handle_workflow_action},
    {Operation::workflow_validate, handle_workflow_action}, {Operation::workflow_run, handle_workflow_action},
    {Operation::workflow_state, handle_workflow_action},
};

}  // namespace

std::span<const Route> workflows_routes() { return routes; }

}  // namespace tavelu::application
