/*
 * Binds the four Liquify operations to their handlers in one constant table and hands out a view
 * that stays valid for the whole program.
 */
#include "application/liquify/liquify_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::liquify, handle_liquify_apply},
    {Operation::liquify_plan, handle_liquify_plan},
    {Operation::liquify_preview, handle_liquify_preview},
    {Operation::liquify_dialog, open_liquify_controls},
};

}  // namespace

std::span<const Route> liquify_routes() { return routes; }

}  // namespace tavelu::application
