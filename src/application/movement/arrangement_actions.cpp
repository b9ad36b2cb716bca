/*
 * Aligns or distributes a set of layers by their content boxes, either as a dry plan or as an
 * edit. Both operations go through prepare_layer_arrangement, which reads the arguments, resolves
 * the owners, measures one box per layer and turns the boxes into one offset per layer. The dry
 * operation stops there and returns the plan as JSON. The edit computes moved pixels and reframed
 * linked masks for the layers with a nonzero offset, then hands them to the document in one call.
 * Because the preparation is shared, a plan and an edit of the same state get their offsets the
 * same way.
 */
#include "application/movement/arrangement_actions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "application/session/edit_rollback.h"
#include "application/session/painting_session.h"
#include "application/session/step_guards.h"
#include "application/transform/transform_request.h"
#include "common/arguments.h"
#include "engine/composition/state_validation.h"
#include "engine/movement/movement_kernels.h"
#include "engine/transform/owner_lookup.h"
#include "engine/transform/owner_scope.h"

namespace tavelu::application {
namespace {

ActionError arrangement_error(std::string message) { return make_action_error("arrangement", std::move(message)); }

// Engine calls fail with a bare string. This puts the string under the "arrangement" code and
// passes a value through, so callers can return the error as it is.
template <typename T>
Result<T> as_arrangement(Result<T, std::string> result) {
  if (!result.ok()) return fail(arrangement_error(std::move(result).error()));
  return std::move(result).value();
}

// The index of `text` among `names` when the value is one of them.
template <std::size_t N>
std::optional<std::size_t> name_index(const json::Value& value, const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // The position found is later cast straight to an enum, so each name array has to stay in the
  // order of its enum's values.
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return i;
  return std::nullopt;
}

json::Value box_value(const engine::SourceBounds& box) { return json::Value::array({box.x0, box.y0, box.x1, box.y1}); }

// An offset may push a box past the canvas origin, so edges become signed 64-bit numbers before
// the addition. Box 10, 20, 30, 40 moved by dx -15 and dy 5 gives -5, 25, 15, 45; unsigned
// arithmetic would wrap the -5.
json::Value moved_box_value(const engine::SourceBounds& box, const engine::ArrangementOffset& offset) {
  const auto shifted = [](std::uint64_t edge, std::int32_t by) { return static_cast<std::int64_t>(edge) + by; };
  return json::Value::array({shifted(box.x0, offset.dx), shifted(box.y0, offset.dy), shifted(box.x1, offset.dx),
                             shifted(box.y1, offset.dy)});
}

// An edit has to pass guard_owner_movement, while a plan needs a valid document and ids that
// resolve. Either result is later read by index next to the content boxes.
Result<std::vector<engine::OwnerLink>> arrangement_owners(const PaintingSession& session,
                                                          const std::vector<std::uint64_t>& ids, bool apply) {
  const engine::Document& document = session.document;
  if (apply) return as_arrangement(engine::guard_owner_movement(document, ids));
  if (auto valid = engine::validate_document_state(document); !valid.ok())
    return fail(arrangement_error(std::move(valid).error()));
  return as_arrangement(engine::resolve_owner_movement_ids(document, ids));
}

}  // namespace

Result<ArrangementArguments> read_arrangement_arguments(const json::Value& args) {
  const json::Value none;
  // Arguments that aren't an object are treated like an object without the key, so they end in the
  // ordinary refusals below.
  const auto member = [&](std::string_view key) -> const json::Value* {
    if (!args.is_object()) return nullptr;
    const auto found = args.find(key);
    return found == args.end() ? nullptr : &*found;
  };
  ArrangementArguments out;
  // A missing list is passed on as JSON null, which leaves one reader to judge absent and
  // malformed lists alike.
  auto ids = read_layer_ids_argument(member("layer_ids") ? *member("layer_ids") : none, "invalid_arguments");
  if (!ids.ok()) return fail(std::move(ids).error());
  out.layer_ids = std::move(ids).value();
  // A missing mode, one that isn't a string and an unknown name all become an empty optional and
  // share one refusal.
  const std::optional<std::size_t> mode =
      member("mode") ? name_index(*member("mode"), engine::arrangement_mode_names) : std::nullopt;
  if (!mode) return fail(invalid_arguments_error("Unknown layer arrangement mode"));
  out.mode = static_cast<engine::ArrangementMode>(*mode);
  // The reference is optional: when absent, the default of ArrangementArguments, targets, stays. A
  // present but unknown one is refused rather than replaced by the default.
  if (const json::Value* reference = member("reference")) {
    const std::optional<std::size_t> index = name_index(*reference, engine::arrangement_reference_names);
    if (!index) return fail(invalid_arguments_error("Unknown layer arrangement reference"));
    out.reference = static_cast<engine::ArrangementReference>(*index);
  }
  const bool aligns = engine::arrangement_aligns(out.mode);
  const bool to_targets = out.reference == engine::ArrangementReference::targets;
  // A single raster aligned to the targets would be its own reference, so one id passes only with
  // another reference.
  if (aligns && to_targets && out.layer_ids.size() < 2)
    return fail(invalid_arguments_error(
        "Aligning to targets requires at least two rasters; canvas alignment accepts one"));
  // Distribution spaces layers between other layers, so two ids are too few. Any reference but
  // targets is refused too, even with three or more ids.
  if (!aligns && (!to_targets || out.layer_ids.size() < 3))
    return fail(invalid_arguments_error("Distribution requires at least three targets and the targets reference"));
  return out;
}

Status validate_arrangement_arguments(const json::Value& args) {
  auto read = read_arrangement_arguments(args);
  if (!read.ok()) return fail(std::move(read).error());
  return {};
}

// Refusals come in a fixed order: arguments, contact or open group, adjustments, owners, kernel
// support, staging size, then content boxes and offsets. The caller sees the first that fails, and
// gets a plan only when all pass.
Result<LayerArrangementPlan> prepare_layer_arrangement(PaintingSession& session, const json::Value& args,
                                                       bool apply) {
  auto arguments = read_arrangement_arguments(args);
  if (!arguments.ok()) return fail(std::move(arguments).error());
  const engine::Document& document = session.document;
  const bool contact_active = !session.contact.idle();
  const bool group_open = document.history.open_group != nullptr;
  // A plan isn't refused here but reports the state instead: an open group clears can_apply and
  // leaves contact_active false, while a contact clears one and sets the other.
  if (apply && (contact_active || group_open))
    return fail(new_action_error("stroke_active", "Finish the current contact or history group before arranging layers"));
  if (document_has_adjustment_items(document)) TAVELU_TRY(validate_adjustment_parameters(session));
  auto owners = arrangement_owners(session, arguments->layer_ids, apply);
  if (!owners.ok()) return fail(std::move(owners).error());
  const PaintingKernelsHold painting = painting_kernels(session);
  auto support = as_arrangement(engine::check_painting_movement_support(painting.kernels, true, false));
  if (!support.ok()) return fail(std::move(support).error());
  // Linked masks move with their layers, so their number decides whether mask geometry is needed
  // and adds to the staging size. Without any, a plugin lacking that capability is still accepted.
  const std::uint64_t masks = static_cast<std::uint64_t>(std::count_if(
      owners->begin(), owners->end(), [](const engine::OwnerLink& owner) { return owner.has_linked_mask; }));
  if (masks > 0 && !engine::painting_plugin_capability_flag(painting.kernels))
    return fail(arrangement_error(engine::kNoRawMaskGeometry));
  // The size is checked before any plane is produced. It counts each listed layer, including those
  // that later turn out to have a zero offset.
  auto staged =
      as_arrangement(engine::check_owner_movement_staging(document.width, document.height, owners->size(), masks));
  if (!staged.ok()) return fail(std::move(staged).error());

  std::vector<engine::SourceBounds> boxes;
  for (const std::uint64_t id : arguments->layer_ids) {
    auto box = as_arrangement(engine::layer_content_bounds(painting.kernels, document, id));
    // The outer result reports a failed measurement, the inner empty value a layer without
    // content. One such layer refuses the whole arrangement, since it has no box to place.
    if (!box.ok()) return fail(std::move(box).error());
    if (!*box) return fail(arrangement_error("Layer " + std::to_string(id) + " has no raw positive-alpha content to arrange"));
    boxes.push_back(**box);
  }
  auto offsets = as_arrangement(engine::compute_arrangement_offsets(arguments->layer_ids, boxes, arguments->mode,
                                                                    arguments->reference, document.width,
                                                                    document.height));
  if (!offsets.ok()) return fail(std::move(offsets).error());

  LayerArrangementPlan plan;
  plan.layer_ids = arguments->layer_ids;
  // Owners, boxes and offsets are parallel lists: index i must mean the same layer in each. The
  // boxes were pushed in layer_ids order, so owners must keep that order too.
  for (std::size_t i = 0; i < owners->size(); ++i) {
    const engine::OwnerLink& owner = (*owners)[i];
    ArrangementTarget target{owner.layer_id, std::nullopt, boxes[i], offsets->offsets[i]};
    if (owner.has_linked_mask) {
      target.mask_id = owner.mask_id;
      plan.linked_mask_ids.push_back(owner.mask_id);
    }
    plan.changed = plan.changed || target.offset != engine::ArrangementOffset{};
    plan.targets.push_back(target);
  }
  plan.reference_bounds = offsets->reference;
  plan.mode = arguments->mode;
  plan.reference = arguments->reference;
  // Captured before any edit, so even the reply to an applied arrangement carries the revision the
  // plan was computed from.
  plan.revision = session.revision;
  plan.document_identity = document.identity;
  plan.staged_bytes = *staged;
  plan.contact_active = contact_active;
  plan.can_apply = !contact_active && !group_open;
  return plan;
}

json::Value layer_arrangement_plan_json(const LayerArrangementPlan& plan) {
  json::Value targets = json::Value::array();
  for (const ArrangementTarget& target : plan.targets) {
    // A target holds at most one mask, yet the JSON gives an array: empty without a linked mask,
    // one id with it.
    json::Value masks = json::Value::array();
    if (target.mask_id) masks.push_back(*target.mask_id);
    targets.push_back(json::Value{{"layer_id", target.layer_id},
                                  {"mask_ids", std::move(masks)},
                                  {"bounds", box_value(target.bounds)},
                                  {"dx", target.offset.dx},
                                  {"dy", target.offset.dy},
                                  {"moved_bounds", moved_box_value(target.bounds, target.offset)}});
  }
  return json::Value{{"revision", plan.revision},
                     {"document_identity", plan.document_identity},
                     {"layer_ids", ids_to_value(plan.layer_ids)},
                     {"linked_mask_ids", ids_to_value(plan.linked_mask_ids)},
                     {"mode", std::string(engine::arrangement_mode_names[static_cast<std::size_t>(plan.mode)])},
                     {"reference",
                      std::string(engine::arrangement_reference_names[static_cast<std::size_t>(plan.reference)])},
                     {"reference_bounds", box_value(plan.reference_bounds)},
                     {"targets", std::move(targets)},
                     {"changed", plan.changed},
                     {"contact_active", plan.contact_active},
                     {"can_apply", plan.can_apply},
                     {"staged_bytes", plan.staged_bytes},
                     {"staging_limit_bytes", engine::kOwnerStagingLimit}};
}

Result<json::Value> handle_arrange_layers(PaintingSession& session, Operation operation, const json::Value& args) {
  if (operation == Operation::arrange_layers_plan) {
    auto plan = prepare_layer_arrangement(session, args, false);
    if (!plan.ok()) return fail(std::move(plan).error());
    return layer_arrangement_plan_json(*plan);
  }
  if (operation != Operation::arrange_layers)
    return fail(arrangement_error("Operation routed to the wrong arrangement handler"));
  auto plan = prepare_layer_arrangement(session, args, true);
  if (!plan.ok()) return fail(std::move(plan).error());
  // With every offset zero the reply is the plan itself, and the document isn't touched.
  if (!plan->changed) return layer_arrangement_plan_json(*plan);

  engine::Document& document = session.document;
  const PaintingKernelsHold painting = painting_kernels(session);
  std::vector<engine::OwnerSampleResult> outputs;
  // All samples are gathered before the document is changed, so a failure on the third layer
  // returns with the first two still unmoved.
  for (const ArrangementTarget& target : plan->targets) {
    if (target.offset == engine::ArrangementOffset{}) continue;
    const std::optional<std::uint64_t> raster = engine::raster_index_of(document, target.layer_id);
    if (!raster) return fail(arrangement_error("Layer does not exist"));
    auto pixels = as_arrangement(engine::move_pixels_native(
        painting.kernels, document, *raster, MoveOptions{TAVELU_MOVE_WHOLE, target.offset.dx, target.offset.dy}));
    if (!pixels.ok()) return fail(std::move(pixels).error());
    engine::OwnerSampleResult output{target.layer_id, std::move(pixels).value(), std::nullopt};
    if (target.mask_id) {
      // The mask gets the same offset as its layer's pixels, which keeps the two in register.
      auto mask = as_arrangement(engine::reframe_raster_mask_native(painting.kernels, document, *target.mask_id,
                                                                    target.offset.dx, target.offset.dy));
      if (!mask.ok()) return fail(std::move(mask).error());
      output.mask = engine::MaskOutput{*target.mask_id, std::move(mask).value()};
    }
    outputs.push_back(std::move(output));
  }
  // The mark has to be taken before move_raster_owners changes the document, as
  // render_committed_edit receives it as the state before the edit.
  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto changed = as_arrangement(engine::move_raster_owners(document, std::move(outputs)));
  if (!changed.ok()) return fail(std::move(changed).error());
  // The planned flag gives way to what the document reports, so the reply tells whether the edit
  // really changed something.
  plan->changed = *changed;
  TAVELU_TRY(render_committed_edit(session, mark, "arrangement"));
  return layer_arrangement_plan_json(*plan);
}

}  // namespace tavelu::application
