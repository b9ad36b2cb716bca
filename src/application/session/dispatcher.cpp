/*
 * Gathers the families' route lists into one table indexed by operation code, and answers each
 * lookup from it. The table is built on first use and does not change afterwards, so a new family
 * takes effect only through its line in the list.
 */
#include "application/session/dispatcher.h"

#include <array>

#include "application/session/not_built.h"
#include "application/session/route_families.h"
#include "engine/detail/invariant.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Also marks a free slot: the table builder and operation_has_handler compare handlers with this
// function's address.
Result<json::Value> not_built(PaintingSession&, Op operation, const json::Value&) {
  return fail(operation_not_built(operation));
}

using RouteList = std::span<const Route> (*)();

// One line per family of handlers.
constexpr RouteList families[] = {
    brush_routes,
    creation_routes,
    document_routes,
    groups_routes,
    layer_batch_routes,
    layers_routes,
    files_routes,
    masks_routes,
    clipboard_routes,
    painting_routes,
    replay_routes,
    system_routes,
    pipelines_routes, describe_routes, workflows_routes,
    selection_routes,
    workbench_routes,
    transform_routes,
    adjustments_routes, compositing_routes,
    geometry_routes,
    movement_routes, liquify_routes,
};

const std::array<Route, operation_count>& route_table() {
  static const std::array<Route, operation_count> table = [] {
    std::array<Route, operation_count> built{};
    // Each slot gets this default first, so an operation no family routes still has a handler to
    // call.
    for (std::uint32_t code = 0; code < operation_count; ++code)
      built[code] = Route{*operation_from_code(code), not_built};
    for (const RouteList family : families) {
      for (const Route& route : family()) {
        Route& slot = built[operation_code(route.operation)];
        // Two routes for one operation stop here instead of the later family silently replacing
        // the earlier.
        engine::detail::require(slot.handler == not_built, "Operation routed twice");
        slot = route;
      }
    }
    return built;
  }();
  return table;
}

}  // namespace

// The code indexes the table without a range check, so the operation must be a valid one.
Result<json::Value> dispatch_builtin_operation(PaintingSession& session, Operation operation,
                                               const json::Value& args) {
  return route_table()[operation_code(operation)].handler(session, operation, args);
}

bool operation_has_handler(Operation operation) {
  return route_table()[operation_code(operation)].handler != not_built;
}

ArgumentReader operation_argument_reader(Operation operation) {
  return route_table()[operation_code(operation)].reader;
}

ContactRefusal operation_contact_refusal(Operation operation) {
  return route_table()[operation_code(operation)].contact_first;
}

}  // namespace tavelu::application
