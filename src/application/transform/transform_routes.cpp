/*
 * Binds the transform operations to their handlers in one constant table, handed out as a span.
 * Where a row names a reader, it checks the arguments' owner target; the state and repeat rows
 * name none. Both repeat operations end in the same handler and differ in how the copy flag is
 * chosen.
 */
#include "application/session/route_families.h"
#include "application/transform/transform_actions.h"
#include "application/transform/transform_request.h"
#include "application/transform/transform_state.h"

namespace tavelu::application {

namespace {

Status read_transform_arguments(const PaintingSession&, Operation, const json::Value& args) {
  return read_owner_target_arguments(args);
}

// The preview's request sits one level down, under "parameters"; when that is missing, the reader
// gets a null value.
Status read_transform_preview_arguments(const PaintingSession&, Operation, const json::Value& args) {
  return read_owner_target_arguments(args.is_object() ? args.value("parameters", json::Value()) : json::Value());
}

// Anything but a boolean true repeats in place: "duplicate": 1 counts as false and raises no
// error.
Result<json::Value> repeat(PaintingSession& session, Operation, const json::Value& args) {
  const bool duplicate = args.is_object() && args.contains("duplicate") && args["duplicate"].is_boolean() &&
                         args["duplicate"].get<bool>();
  return handle_transform_repeat(session, duplicate);
}

Result<json::Value> repeat_copy(PaintingSession& session, Operation, const json::Value&) {
  return handle_transform_repeat(session, true);
}

constexpr Route routes[] = {
    {Operation::transform_pixels, handle_transform_pixels, read_transform_arguments},
    {Operation::transform_plan, handle_transform_plan, read_transform_arguments},
    {Operation::transform_preview, configure_free_transform_controls, read_transform_preview_arguments},
    {Operation::transform_state, handle_transform_state},
    {Operation::transform_repeat, repeat},
    {Operation::transform_repeat_copy, repeat_copy},
};

}  // namespace

std::span<const Route> transform_routes() { return routes; }

}  // namespace tavelu::application
