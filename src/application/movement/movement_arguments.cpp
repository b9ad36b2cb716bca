/*
 * Turns the JSON arguments of a move or nudge into checked offsets, modes and targets. The plain
 * road uses parse_movement_arguments, which settles an auto target from the current selection. The
 * owner road uses resolve_movement_paint_target, which first refuses conflicting arguments and
 * then leaves the choice to the engine. Both fall back on the session's movement preferences when
 * no target is named, and nudges take their step from there as well.
 */
#include "application/movement/movement_arguments.h"

#include <cmath>
#include <limits>

#include "application/session/canvas_state_sources.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "configuration/movement_preferences.h"

namespace tavelu::application {
namespace {

constexpr const char* kWholeLayerOnly = "layer_ids requires a whole-layer target and cannot be combined with mask_id";

// An absent target, or a string among the allowed names.
bool target_is_one_of(const json::Value& args, std::initializer_list<std::string_view> allowed) {
  // The arguments must already be known to be an object; both callers make sure by testing a key
  // with has_argument first.
  const auto found = args.find("target");
  if (found == args.end()) return true;
  if (!found->is_string()) return false;
  const std::string& name = found->get_ref<const std::string&>();
  for (const std::string_view each : allowed)
    if (name == each) return true;
  return false;
}

Result<engine::MovementTarget> named_target(const PaintingSession& session, const json::Value& args) {
  const auto found = args.is_object() ? args.find("target") : args.end();
  // Without a target, or with arguments that aren't an object, the target set in the movement
  // preferences applies. A present but unreadable one is refused.
  if (!args.is_object() || found == args.end()) return current_movement_options(session).target;
  auto target = configuration::movement_target_from_value(*found);
  if (!target.ok()) return fail(invalid_arguments_error(std::move(target).error()));
  return *target;
}

Result<double> number_member(const json::Value& args, std::string_view key) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  // A missing key and a value of another type get the same refusal, so the string "5" isn't read
  // as a number.
  if (found == args.end() || !found->is_number())
    return fail(invalid_arguments_error("Movement offsets dx and dy must be numbers"));
  return found->get<double>();
}

}  // namespace

// Auto has no counterpart to name, so it becomes default_target and resolve_paint_target decides
// against the document.
engine::TargetRequest target_request_of(engine::MovementTarget target) {
  switch (target) {
    case engine::MovementTarget::layer: return engine::TargetRequest::layer;
    case engine::MovementTarget::selection: return engine::TargetRequest::selection;
    case engine::MovementTarget::selection_mask: return engine::TargetRequest::selection_mask;
    case engine::MovementTarget::auto_target: break;
  }
  return engine::TargetRequest::default_target;
}

bool has_argument(const json::Value& args, std::string_view key) { return args.is_object() && args.contains(key); }

// Converting an out-of-range double to an integer is undefined in C++, so NaN becomes 0 and large
// values stop at the 32-bit limits. The rest is cut towards zero: 3.7 gives 3 and -3.7 gives -3.
std::int32_t movement_offset_component(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::trunc(value));
}

// A nudge ignores dx and dy and builds its offset from a direction and a step; other operations
// need both numbers.
Result<MovementOffset> read_movement_offset(const PaintingSession& session, Operation operation,
                                            const json::Value& args) {
  if (operation == Operation::nudge) {
    const configuration::MovementPreferences options = current_movement_options(session);
    const auto direction = args.is_object() ? args.find("direction") : args.end();
    if (direction == args.end() || !direction->is_string())
      return fail(invalid_arguments_error("Nudge direction must be up, down, left or right"));
    const auto large = args.find("large");
    // Only a JSON true selects the large step; a 1 or the string "true" leaves the ordinary one.
    const bool use_large = large != args.end() && large->is_boolean() && large->get<bool>();
    const auto step = static_cast<std::int32_t>(use_large ? options.large_step : options.step);
    const std::string& name = direction->get_ref<const std::string&>();
    // The y axis points down, so up is a negative dy. With a step of 10, up gives 0, -10 and left
    // gives -10, 0.
    if (name == "up") return MovementOffset{0, -step};
    if (name == "left") return MovementOffset{-step, 0};
    if (name == "right") return MovementOffset{step, 0};
    return MovementOffset{0, step};
  }
  auto dx = number_member(args, "dx");
  if (!dx.ok()) return fail(std::move(dx).error());
  auto dy = number_member(args, "dy");
  if (!dy.ok()) return fail(std::move(dy).error());
  return MovementOffset{movement_offset_component(*dx), movement_offset_component(*dy)};
}

Result<MoveOptions> parse_movement_arguments(const PaintingSession& session, Operation operation,
                                             const json::Value& args) {
  auto target = named_target(session, args);
  if (!target.ok()) return fail(std::move(target).error());
  auto offset = read_movement_offset(session, operation, args);
  if (!offset.ok()) return fail(std::move(offset).error());
  engine::MovementTarget resolved = *target;
  // Auto means the selected pixels when a selection exists and the whole layer otherwise. It
  // doesn't pick selection_mask, which has to come from the request or the preferences.
  if (resolved == engine::MovementTarget::auto_target)
    resolved = session.document.selection.current ? engine::MovementTarget::selection : engine::MovementTarget::layer;
  const std::uint32_t mode = resolved == engine::MovementTarget::layer       ? TAVELU_MOVE_WHOLE
                             : resolved == engine::MovementTarget::selection ? TAVELU_MOVE_SELECTED
                                                                             : TAVELU_MOVE_A8;
  return MoveOptions{mode, offset->dx, offset->dy};
}

// The ids are read only to refuse a bad list and are then dropped, so callers read them again. A
// bad list is reported before a conflict with mask_id or target.
Status read_owner_scope_arguments(const json::Value& args) {
  if (!has_argument(args, "layer_ids")) return {};
  auto ids = read_layer_ids_argument(args["layer_ids"], "invalid_arguments");
  if (!ids.ok()) return fail(std::move(ids).error());
  if (args.contains("mask_id") || !target_is_one_of(args, {"auto", "layer"}))
    return fail(invalid_arguments_error(kWholeLayerOnly));
  return {};
}

// A mask_id already names what moves, so an explicit target beside it may only be "auto": mask_id
// 5 with target "selection_mask" is refused. Zero is refused as an id.
Status read_movement_target_arguments(const json::Value& args) {
  TAVELU_TRY(read_owner_scope_arguments(args));
  if (!has_argument(args, "mask_id")) return {};
  const std::optional<std::uint32_t> id = json_value_as_u32(args["mask_id"]);
  if (!id || *id == 0) return fail(invalid_arguments_error("mask_id requires a positive stable raster-mask ID"));
  if (!target_is_one_of(args, {"auto"}))
    return fail(invalid_arguments_error("mask_id cannot be combined with an explicit non-auto movement target"));
  return {};
}

Result<MovementTargetRequest> resolve_movement_target(const PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(read_movement_target_arguments(args));
  auto target = named_target(session, args);
  if (!target.ok()) return fail(std::move(target).error());
  MovementTargetRequest request;
  request.target = *target;
  if (has_argument(args, "mask_id")) {
    request.has_mask = true;
    // The check at the top has already refused a mask_id without a usable number, so the optional
    // holds a value here.
    request.mask_id = *json_value_as_u32(args["mask_id"]);
  }
  return request;
}

// Joins the request with the document's present state, so the same arguments may resolve
// differently after the document changes.
Result<engine::ResolvedPaintTarget> resolve_movement_paint_target(const PaintingSession& session,
                                                                  const json::Value& args) {
  auto request = resolve_movement_target(session, args);
  if (!request.ok()) return fail(std::move(request).error());
  return engine::resolve_paint_target(session.document, target_request_of(request->target), request->has_mask,
                                      request->mask_id);
}

}  // namespace tavelu::application
