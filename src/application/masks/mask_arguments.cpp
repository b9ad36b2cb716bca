/*
 * Reads the mask owner, paint target and mask id out of an action's JSON arguments and turns
 * reader faults into action errors. The typed readers share one path: member picks the value,
 * read_record converts it and rewrites a failure as invalid arguments. read_mask_target_argument
 * runs the same readers just for their verdict, so a check before execution and the handler that
 * needs the value agree.
 */
#include "application/masks/mask_arguments.h"

#include "application/layers/layer_arguments.h"
#include "application/session/operation_sets.h"
#include "engine/forms/raster_masks.h"

namespace tavelu::application {

namespace {

// An absent member, a null member and arguments that are no object all come out as null, so the
// typed reader alone decides what to say about them.
json::Value member(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return json::Value(nullptr);
  const auto found = args.find(key);
  return found != args.end() ? *found : json::Value(nullptr);
}

// Read from the value itself, so a fault carries no text position.
template <typename R>
Result<R> read_record(const json::Value& value) {
  auto read = engine::read_value<R>(value);
  if (!read.ok()) return fail(invalid_arguments_error(read.error().message()));
  return std::move(read).value();
}

}  // namespace

Result<engine::MaskOwner> read_mask_owner_argument(const json::Value& args) {
  return read_record<engine::MaskOwner>(member(args, "owner"));
}

Result<engine::PaintTarget> read_paint_target_argument(const json::Value& args) {
  const json::Value target = member(args, "target");
  auto read = read_record<engine::PaintTarget>(target);
  if (!read.ok()) return read;
  // The reader ignores what stands beside the pixel kind; a mask id there is a mistake.
  if (read->kind == engine::PaintTarget::Kind::kLayerPixels && target.is_object() && target.contains("id"))
    return fail(raster_mask_error("A pixel painting target does not take a mask ID"));
  return read;
}

Status read_mask_target_argument(Operation operation, const json::Value& args) {
  if (operation == Operation::mask_create) {
    auto owner = read_mask_owner_argument(args);
    if (!owner.ok()) return fail(std::move(owner).error());
  } else if (operation == Operation::mask_target) {
    auto target = read_paint_target_argument(args);
    if (!target.ok()) return fail(std::move(target).error());
  }
  return {};
}

// Widened from the 32 bits accepted in arguments to the 64 bits the mask lookups compare with.
std::optional<std::uint64_t> read_mask_id(const json::Value& args) {
  const std::optional<std::uint32_t> id = read_u32_member(args, "mask_id");
  if (!id) return std::nullopt;
  return std::uint64_t{*id};
}

ActionError raster_mask_error(std::string message) { return make_action_error("raster_mask", std::move(message)); }

ActionError missing_raster_mask_error() { return new_action_error("raster_mask", "Raster mask does not exist"); }

ActionError wrong_mask_handler_error() {
  return new_action_error("raster_mask", "Operation routed to the wrong mask handler");
}

// Tests a range of the enum, so a mask operation declared outside mask_query to mask_apply would
// not be recognised.
bool is_raster_mask_operation(Operation operation) {
  return operation_between(operation, Operation::mask_query, Operation::mask_apply);
}

}  // namespace tavelu::application
