/*
 * Pairs the two describing operations with their handlers in a constant table, which lives as long
 * as the program, as the returned span needs.
 */
#include "application/describe/app_descriptor.h"
#include "application/describe/context_resources.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::describe, handle_describe},
    {Operation::context_read, handle_context_read},
};

}  // namespace

std::span<const Route> describe_routes() { return routes; }

}  // namespace tavelu::application
