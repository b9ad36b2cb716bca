/*
 * Moves layers, masks or selections for the move and nudge operations, and describes such a move
 * for the journal. handle_move_layers checks the target arguments and picks one of three roads: a
 * list of layers, a single resolved target, or the plain move of the active target. The first two
 * refuse while a contact is active, run an admission check and skip a zero offset, then compute
 * new samples and commit them. The plain road ends an open contact itself. The admission checks
 * stand apart from the moves, so they can be asked without moving anything.
 */
#include "application/movement/movement_actions.h"

#include <optional>
#include <string>
#include <utility>

#include "application/movement/movement_arguments.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_request.h"
#include "common/arguments.h"
#include "engine/composition/state_validation.h"
#include "engine/edits/edit_refusals.h"
#include "engine/movement/movement_kernels.h"
#include "engine/movement/plain_movement.h"
#include "engine/selection/selection_bounds.h"
#include "engine/transform/classic_transform.h"
#include "engine/transform/owner_lookup.h"

namespace tavelu::application {
namespace {

using engine::ResolvedPaintTarget;
using Kind = engine::ResolvedPaintTarget::Kind;

ActionError movement_error(std::string message) { return make_action_error("movement", std::move(message)); }

// Engine failures are bare strings; this files them under the "movement" code. Refusals with a
// code of their own, such as "position_locked", are built directly and don't pass through here.
template <typename T>
Result<T> as_movement(Result<T, std::string> result) {
  if (!result.ok()) return fail(movement_error(std::move(result).error()));
  return std::move(result).value();
}

Status as_movement(Result<void, std::string> result) {
  if (!result.ok()) return fail(movement_error(std::move(result).error()));
  return {};
}

// Reframing a raster mask needs a capability the loaded painting plugin may lack. Callers ask only
// when a mask is involved, so plain layer moves don't depend on it.
Status require_mask_geometry(const engine::PaintingKernels& kernels) {
  if (!engine::painting_plugin_capability_flag(kernels)) return fail(movement_error(engine::kNoRawMaskGeometry));
  return {};
}

const char* movement_target_text(std::uint32_t mode) {
  return mode == TAVELU_MOVE_WHOLE ? "layer" : mode == TAVELU_MOVE_SELECTED ? "selection" : "selection_mask";
}

json::Value id_or_null(const std::optional<std::uint64_t>& id) { return id ? json::Value(*id) : json::Value(nullptr); }

// The owner of one listed layer moved by the offset: its plane and, with a
// linked mask, the mask reframed.
Result<engine::OwnerSampleResult> moved_owner(const engine::PaintingKernels& kernels, const engine::Document& document,
                                              std::uint64_t layer_id, std::optional<std::uint64_t> mask_id,
                                              MovementOffset offset, std::string_view code) {
  // The caller chooses the error code, so every failure in this helper carries the same one.
  const auto error = [&](std::string message) { return make_action_error(code, std::move(message)); };
  const std::optional<std::uint64_t> raster = engine::raster_index_of(document, layer_id);
  if (!raster) return fail(error("Layer does not exist"));
  // Only samples are produced here; the document is const and the caller commits. A failure in the
  // mask step therefore just drops the pixels already computed.
  auto pixels = engine::move_pixels_native(kernels, document, *raster, MoveOptions{TAVELU_MOVE_WHOLE, offset.dx, offset.dy});
  if (!pixels.ok()) return fail(error(std::move(pixels).error()));
  engine::OwnerSampleResult output{layer_id, std::move(pixels).value(), std::nullopt};
  if (mask_id) {
    auto mask = engine::reframe_raster_mask_native(kernels, document, *mask_id, offset.dx, offset.dy);
    if (!mask.ok()) return fail(error(std::move(mask).error()));
    output.mask = engine::MaskOutput{*mask_id, std::move(mask).value()};
  }
  return output;
}

// Moves each listed layer by one shared offset. The samples of all layers are collected first and
// committed in one call, so a layer that fails leaves the others where they were.
Result<json::Value> move_layer_list(PaintingSession& session, Operation operation, const json::Value& args) {
  TAVELU_TRY(read_owner_scope_arguments(args));
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before moving multiple layers"));
  auto ids = read_layer_ids_argument(args["layer_ids"], "invalid_arguments");
  if (!ids.ok()) return fail(std::move(ids).error());
  // Admission comes before the offset is read, so a list that may not move is refused even when
  // the offset would be zero.
  auto owners = check_layer_set_move_admission(session, *ids);
  if (!owners.ok()) return fail(std::move(owners).error());
  auto offset = read_movement_offset(session, operation, args);
  if (!offset.ok()) return fail(std::move(offset).error());
  // Offsets are truncated to whole pixels, so dx 0.4 with dy -0.9 arrives here as zero and returns
  // the current state without a commit.
  if (*offset == MovementOffset{}) return build_canvas_state_json(session);
  const PaintingKernelsHold painting = painting_kernels(session);
  std::vector<engine::OwnerSampleResult> outputs;
  outputs.reserve(owners->size());
  for (const engine::OwnerLink& owner : *owners) {
    std::optional<std::uint64_t> mask;
    if (owner.has_linked_mask) mask.emplace(owner.mask_id);
    auto output = moved_owner(painting.kernels, session.document, owner.layer_id, mask, *offset, "movement");
    if (!output.ok()) return fail(std::move(output).error());
    outputs.push_back(std::move(output).value());
  }
  TAVELU_TRY(as_movement(engine::move_raster_owners(session.document, std::move(outputs))));
  return build_canvas_state_json(session);
}

// Moves the one target the request resolves to. The target is resolved and admitted before the
// offset is read, and each case below commits through the engine call that fits its kind.
Result<json::Value> move_owner_target(PaintingSession& session, Operation operation, const json::Value& args) {
  auto target = resolve_movement_paint_target(session, args);
  if (!target.ok()) return fail(std::move(target).error());
  TAVELU_TRY(check_target_move_admission(session, *target));
  auto offset = read_movement_offset(session, operation, args);
  if (!offset.ok()) return fail(std::move(offset).error());
  if (*offset == MovementOffset{}) return build_canvas_state_json(session);
  engine::Document& document = session.document;
  const PaintingKernelsHold painting = painting_kernels(session);
  switch (target->kind) {
    case Kind::layer_selection:
      return fail(new_action_error("mask_editing_pending", engine::kMasksUnsupportedMessage));
    case Kind::selection_mask: {
      auto moved = as_movement(
          engine::move_selection_native(painting.kernels, document, MoveOptions{TAVELU_MOVE_A8, offset->dx, offset->dy}));
      if (!moved.ok()) return fail(std::move(moved).error());
      // Only the selection is replaced: the pixel argument stays empty, and the previous selection
      // and last transform are handed back as they stand.
      TAVELU_TRY(as_movement(engine::commit_classic_transform(document, std::nullopt, std::move(moved).value(),
                                                              document.selection.previous, document.last_transform)));
      break;
    }
    case Kind::raster_mask: {
      auto mask = as_movement(
          engine::reframe_raster_mask_native(painting.kernels, document, target->mask_id, offset->dx, offset->dy));
      if (!mask.ok()) return fail(std::move(mask).error());
      // The false flag and the empty pixel argument mean that the mask moves alone, while its
      // owner layer's pixels stay in place.
      TAVELU_TRY(as_movement(engine::commit_single_owner_move(document, false, target->layer_id, std::nullopt,
                                                              engine::MaskOutput{target->mask_id, std::move(mask).value()})));
      break;
    }
    case Kind::layer_pixels: {
      // A linked mask goes through the same helper as the pixels, so both get one offset and reach
      // the commit together.
      auto output =
          moved_owner(painting.kernels, document, target->layer_id, target->linked_mask_id, *offset, "movement");
      if (!output.ok()) return fail(std::move(output).error());
      TAVELU_TRY(as_movement(engine::commit_single_owner_move(document, true, target->layer_id,
                                                              std::move(output->pixels), std::move(output->mask))));
      break;
    }
  }
  return build_canvas_state_json(session);
}

}  // namespace

// Returns a bare string error instead of an ActionError, so the caller chooses the code;
// move_plain files it under "movement".
Result<void, std::string> move_active_target(PaintingSession& session, const MoveOptions& options) {
  engine::Document& document = session.document;
  if (auto checked = engine::check_plain_move(document, options.mode); !checked.ok()) return checked;
  // The contact ends only once the checks pass, so a refusal leaves the stroke open.
  (void)finish_active_contact(session, session.execution_depth <= 1);
  const PaintingKernelsHold painting = painting_kernels(session);
  return engine::apply_plain_move(painting.kernels, document, options);
}

namespace {

// Unlike the two owner roads, this one doesn't refuse an active contact, because
// move_active_target finishes it.
Result<json::Value> move_plain(PaintingSession& session, Operation operation, const json::Value& args) {
  auto options = parse_movement_arguments(session, operation, args);
  if (!options.ok()) return fail(std::move(options).error());
  engine::Document& document = session.document;
  // Whole and selected moves change the active layer's pixels and need its edit admission. A move
  // in the A8 mode shifts the selection mask only, so the layer's state doesn't matter.
  if (options->mode != TAVELU_MOVE_A8) {
    auto admitted =
        engine::check_layer_edit_admission(engine::EditKind::pixel_transform, document, document.layers.active);
    if (!admitted.ok()) return fail(std::move(admitted).error());
  }
  TAVELU_TRY(as_movement(move_active_target(session, *options)));
  return build_canvas_state_json(session);
}

// A mask_id takes the owner road even on a document without masks. The plain road doesn't read
// mask_id and would move the active target instead of judging the id.
bool uses_owner_road(const PaintingSession& session, const json::Value& args) {
  return !session.document.masks.state.items.empty() || has_argument(args, "mask_id");
}

}  // namespace

// The owners come back with the approval, so the caller can go on to the samples without resolving
// the ids again. One layer that fails refuses the whole set.
Result<std::vector<engine::OwnerLink>> check_layer_set_move_admission(const PaintingSession& session,
                                                                      std::span<const std::uint64_t> layer_ids) {
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before moving multiple layers"));
  auto owners = as_movement(engine::guard_owner_movement(session.document, layer_ids));
  if (!owners.ok()) return fail(std::move(owners).error());
  const PaintingKernelsHold painting = painting_kernels(session);
  auto support = as_movement(engine::check_painting_movement_support(painting.kernels, true, false));
  if (!support.ok()) return fail(std::move(support).error());
  // Mask geometry is required as soon as one listed layer has a linked mask; a list without any
  // passes on a plugin that lacks it.
  for (const engine::OwnerLink& owner : *owners)
    if (owner.has_linked_mask) TAVELU_TRY(require_mask_geometry(painting.kernels));
  return owners;
}

// Each kind of target has its own conditions, but an active contact refuses them all first.
// Nothing is changed, and success means only that the move may start in the present state.
Status check_target_move_admission(const PaintingSession& session, const ResolvedPaintTarget& target) {
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before moving raster layers or masks"));
  const engine::Document& document = session.document;
  const PaintingKernelsHold painting = painting_kernels(session);
  switch (target.kind) {
    case Kind::layer_pixels: {
      // The locks are read from the active layer's record, so a layer_pixels target has to be the
      // active layer. With both locks set, the pixel lock is the one reported.
      const engine::LayerRecord& record = document.layers.records[document.layers.active];
      if (record.pixel_locked) return fail(new_action_error("pixel_locked", "Unlock layer pixels before editing them"));
      if (record.position_locked)
        return fail(new_action_error("position_locked", "Unlock layer position before transforming its pixels"));
      TAVELU_TRY(as_movement(engine::guard_owner_target(document, true, target.layer_id,
                                                        target.linked_mask_id.has_value(),
                                                        target.linked_mask_id.value_or(0))));
      auto support = as_movement(engine::check_painting_movement_support(painting.kernels, true, false));
      if (!support.ok()) return fail(std::move(support).error());
      if (target.linked_mask_id) TAVELU_TRY(require_mask_geometry(painting.kernels));
      return {};
    }
    case Kind::layer_selection:
      return fail(new_action_error("mask_editing_pending", engine::kMasksUnsupportedMessage));
    case Kind::selection_mask: {
      // The document keeps its own mark of a pending contact capture, so an idle session contact
      // alone isn't enough.
      if (engine::has_pending_contact_capture(document))
        return fail(movement_error("Finish the current contact before moving raster owners"));
      TAVELU_TRY(as_movement(engine::validate_document_state(document)));
      if (!document.selection.current)
        return fail(movement_error("Selection movement requires a nonempty active selection"));
      // A selection can be present and still select nothing, so its presence and its content are
      // tested separately. The box itself isn't needed here.
      auto box = as_movement(engine::require_nonempty_selection(document));
      if (!box.ok()) return fail(std::move(box).error());
      auto support = as_movement(engine::check_painting_movement_support(painting.kernels, false, true));
      if (!support.ok()) return fail(std::move(support).error());
      return {};
    }
    case Kind::raster_mask: {
      const std::optional<std::uint64_t> owner = engine::raster_index_of(document, target.layer_id);
      if (!owner) return fail(movement_error("Raster-mask owner does not exist"));
      // Position lock alone stops a mask move at this point; the pixel lock isn't consulted, as
      // the layer's pixels stay put.
      if (document.layers.records[*owner].position_locked)
        return fail(new_action_error("position_locked", "Unlock layer position before moving its raster mask"));
      TAVELU_TRY(as_movement(engine::guard_owner_target(document, false, target.layer_id, true, target.mask_id)));
      return require_mask_geometry(painting.kernels);
    }
  }
  return {};
}

// Works out the target again from the arguments and the session, in the same order as
// handle_move_layers. An auto target depends on the document's state, so the text fits the move
// only if it is built from the state the move sees.
json::Value describe_movement_for_journal(const PaintingSession& session, Operation operation,
                                          const json::Value& args) {
  auto read = read_movement_offset(session, operation, args);
  // An offset that can't be read is recorded as 0, 0 instead of ending the description.
  const MovementOffset offset = read.ok() ? *read : MovementOffset{};
  json::Value out{{"dx", offset.dx}, {"dy", offset.dy}};
  if (has_argument(args, "layer_ids")) {
    out["target"] = "layers";
    json::Value layers = json::Value::array();
    json::Value masks = json::Value::array();
    if (auto ids = read_layer_ids_argument(args["layer_ids"], "invalid_arguments"); ids.ok()) {
      // Masks are listed only where a link exists, so the two arrays may differ in length: layers
      // 4 and 7, with mask 9 linked to 7, give [4, 7] and [9]. An unreadable list leaves both
      // empty.
      for (const std::uint64_t id : *ids) {
        layers.push_back(id);
        if (const auto linked = engine::linked_mask_of(session.document, id)) masks.push_back(linked->id);
      }
    }
    out["layer_ids"] = std::move(layers);
    out["linked_mask_ids"] = std::move(masks);
    return out;
  }
  if (uses_owner_road(session, args)) {
    auto target = resolve_movement_paint_target(session, args);
    if (!target.ok()) {
      out["target"] = "unresolved";
      return out;
    }
    switch (target->kind) {
      case Kind::layer_pixels:
        out["target"] = "layer";
        out["layer_id"] = target->layer_id;
        out["linked_mask_id"] = id_or_null(target->linked_mask_id);
        break;
      case Kind::layer_selection: out["target"] = "selection"; break;
      case Kind::selection_mask: out["target"] = "selection_mask"; break;
      case Kind::raster_mask:
        out["target"] = "raster_mask";
        out["mask_id"] = target->mask_id;
        out["owner_layer_id"] = target->layer_id;
        break;
    }
    return out;
  }
  auto options = parse_movement_arguments(session, operation, args);
  out["target"] = options.ok() ? movement_target_text(options->mode) : "unresolved";
  return out;
}

Result<json::Value> handle_move_layers(PaintingSession& session, Operation operation, const json::Value& args) {
  // Argument conflicts are refused before a road is chosen. A layer list then comes first, so it
  // uses the owner movement even on a document without masks.
  TAVELU_TRY(read_movement_target_arguments(args));
  if (has_argument(args, "layer_ids")) return move_layer_list(session, operation, args);
  if (uses_owner_road(session, args)) return move_owner_target(session, operation, args);
  return move_plain(session, operation, args);
}

}  // namespace tavelu::application
