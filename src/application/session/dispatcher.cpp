#include "application/session/dispatcher.h"

#include <array>

#include "application/creation/new_document.h"
#include "application/document/document_operations.h"
#include "application/painting/painting_operations.h"
#include "application/session/not_built.h"
#include "application/system/session_queries.h"

namespace tavelu::application {

namespace {

using Op = Operation;
using Handler = Result<json::Value> (*)(PaintingSession&, Op, const json::Value&);

Result<json::Value> not_built(PaintingSession&, Op operation, const json::Value&) {
  return fail(operation_not_built(operation));
}

struct Route {
  Op operation;
  Handler handler;
};

// Every operation not listed has no handler yet.
constexpr std::array routes = {
    Route{Op::state, handle_state_query},
    Route{Op::plugins, handle_plugins_report},
    Route{Op::plugin_plan, handle_plugin_plan},
    Route{Op::events, handle_events_query},
    Route{Op::new_, handle_new_document},
    Route{Op::new_plan, handle_new_document_plan},
    Route{Op::document_info, handle_document_info},
    Route{Op::document_resolution, handle_document_resolution},
    Route{Op::open, handle_open},
    Route{Op::save, handle_save},
    Route{Op::undo, handle_undo_redo},
    Route{Op::redo, handle_undo_redo},
    Route{Op::select_tool, handle_select_tool},
    Route{Op::parameters, handle_parameters},
    Route{Op::pointer, handle_pointer},
    Route{Op::stroke, handle_stroke},
    Route{Op::pick, handle_pick},
    Route{Op::view, handle_view},
    Route{Op::mirror_view, handle_mirror_view},
    Route{Op::mirror_view_vertical, handle_mirror_view},
};

constexpr std::array<Handler, operation_count> route_table = [] {
  std::array<Handler, operation_count> table{};
  for (Handler& handler : table) handler = not_built;
  for (const Route& route : routes) table[operation_code(route.operation)] = route.handler;
  return table;
}();

}  // namespace

Result<json::Value> dispatch_builtin_operation(PaintingSession& session, Operation operation,
                                               const json::Value& args) {
  return route_table[operation_code(operation)](session, operation, args);
}

bool operation_has_handler(Operation operation) { return route_table[operation_code(operation)] != not_built; }

}  // namespace tavelu::application
