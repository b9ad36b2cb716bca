/*
 * Refuses steps that the document or the running contact cannot take, by matching the operation
 * and its arguments against fixed tables and the session's state. A document without adjustment
 * items or raster masks passes the matching check at once; otherwise the tables name the
 * operations refused outright, and a few more are decided by their arguments. The bool from
 * check_operation_guards is the owner_prepared input of check_raster_masks, so the operation
 * guards have to run first. Atomic groups are guarded separately through the session's atomic
 * depth. prepare_system_clipboard goes beyond checking: it ends the active contact.
 */
#include "application/session/step_guards.h"

#include <algorithm>
#include <array>
#include <string>

#include "application/adjustments/adjustment_validation.h"
#include "application/liquify/liquify_actions.h"
#include "application/session/operation_sets.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_actions.h"
#include "engine/contact/paint_admission.h"
#include "engine/edits/edit_refusals.h"
#include "engine/transform/owner_affine.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// Refused whatever their arguments are. Plain transform_repeat is absent because only its
// duplicating form is refused, which check_adjustment_items reads from the arguments; the copy
// operations of both clipboards are absent too and pass.
constexpr std::array adjustment_unsupported = {
    Op::system_clipboard_cut, Op::system_clipboard_paste, Op::system_clipboard_paste_in_place,
    Op::clipboard_cut,        Op::clipboard_paste,        Op::clipboard_paste_in_place,
    Op::transform_repeat_copy, Op::layer_via_copy,        Op::layer_via_cut,
    Op::merge_down,           Op::merge_layers,           Op::merge_selected_layers,
    Op::merge_selected_layers_plan, Op::open_selected_merge, Op::merge_visible,
    Op::flatten_image,        Op::stamp_visible,          Op::layer_batch,
    Op::group_merge,
};

// Wider than the adjustment table: layer rotation and the transform operations are here as well.
// The transforms still get through on a masked document when check_operation_guards has answered
// true for them, as this table is then not consulted.
constexpr std::array mask_unsupported = {
    Op::rotate_layer_clockwise, Op::rotate_layer_counterclockwise, Op::system_clipboard_cut,
    Op::system_clipboard_paste, Op::system_clipboard_paste_in_place, Op::clipboard_cut,
    Op::clipboard_paste,        Op::clipboard_paste_in_place,      Op::transform_pixels,
    Op::transform_preview,      Op::transform_plan,                Op::transform_repeat,
    Op::transform_repeat_copy,  Op::layer_via_copy,                Op::layer_via_cut,
    Op::merge_down,             Op::merge_layers,                  Op::merge_selected_layers,
    Op::merge_selected_layers_plan, Op::open_selected_merge,       Op::merge_visible,
    Op::flatten_image,          Op::stamp_visible,                 Op::layer_batch,
    Op::group_merge,
};

// Exempt from the mask refusal.
constexpr std::array liquify_operations = {Op::liquify, Op::liquify_plan, Op::liquify_preview, Op::liquify_dialog};

// Strict about type: a missing key, a non-object or a non-boolean all count as false, so
// {"duplicate": 1} does not ask for duplication while {"duplicate": true} does.
bool member_is_true(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return false;
  const auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Tests presence alone: a key holding null or an empty list still counts as given.
bool has_member(const json::Value& args, std::string_view key) { return args.is_object() && args.contains(key); }

// "graph" is an object whose "linked" is true.
bool sets_linked_graph(const json::Value& args) {
  if (!args.is_object()) return false;
  const auto graph = args.find("graph");
  return graph != args.end() && member_is_true(*graph, "linked");
}

Status adjustment_pending() {
  return fail(new_action_error("adjustment_editing_pending",
                               "This operation does not yet support non-raster adjustment stack items"));
}

Status mask_editing_pending() {
  return fail(new_action_error("mask_editing_pending", engine::kMasksUnsupportedMessage));
}

Status owner_contact_refusal() {
  return fail(new_action_error("stroke_active", "Finish the current contact before transforming raster owners"));
}

// The null test comes first, so a document that has not stored a transform answers false instead
// of being dereferenced.
bool last_transform_is_owner_scoped(const engine::Document& document) {
  return document.last_transform && document.last_transform->target == engine::StoredTransform::Target::kOwners;
}

}  // namespace

// Goes through the session's validation cache; only the error is passed on, the checked value
// itself is dropped.
Status validate_adjustment_parameters(PaintingSession& session) {
  auto checked = validate_adjustments_cached(session.adjustment_validation, session.registry, session.document);
  if (!checked.ok()) return fail(std::move(checked).error());
  return {};
}

Status check_native_action_admission(const PaintingSession& session, const plugins::ActionDefinition& definition) {
  if (definition.requires_idle && !session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before running this native action"));
  return {};
}

// The tests run from cheapest to dearest: table, arguments, then the parameters themselves. For
// example, graph_set with {"graph": {"linked": true}} passes the argument test, while the same
// call without "linked" is refused before any parameter is validated.
Status check_adjustment_items(PaintingSession& session, Operation operation, const json::Value& args) {
  if (!document_has_adjustment_items(session.document)) return {};
  if (one_of(operation, adjustment_unsupported)) return adjustment_pending();
  if (operation == Op::graph_set && !sets_linked_graph(args)) return adjustment_pending();
  if (operation == Op::transform_repeat && member_is_true(args, "duplicate")) return adjustment_pending();
  // Undo and redo skip the validation, so a document whose adjustment parameters fail it can still
  // be stepped back to an earlier state.
  if (plugins::operation_is_document_atomic(operation) && operation != Op::undo && operation != Op::redo)
    return validate_adjustment_parameters(session);
  return {};
}

// Errors end the step; otherwise the answer tells whether raster owners were prepared, which lifts
// the mask refusal later. Operations without a case of their own answer false and so stay subject
// to that refusal.
Result<bool> check_operation_guards(PaintingSession& session, Operation operation, const json::Value& args) {
  const bool idle = session.contact.idle();
  switch (operation) {
    case Op::liquify_dialog:
      // The helper returns a Status while this function returns a Result<bool>, so its error is
      // taken out and wrapped again.
      if (!idle) return fail(owner_contact_refusal().error());
      return false;
    case Op::liquify:
    case Op::liquify_preview:
      if (!idle) return fail(owner_contact_refusal().error());
      TAVELU_TRY(check_liquify_request(session, args));
      return false;
    case Op::liquify_plan:
      // Unlike the preview and the edit itself, planning is not held back by a running contact.
      TAVELU_TRY(check_liquify_request(session, args));
      return false;
    case Op::transform_repeat:
    case Op::transform_repeat_copy:
      // A repeat of a transform that is not owner-scoped leaves here with false before the contact
      // is looked at; on a masked document check_raster_masks then refuses it through its table.
      if (!last_transform_is_owner_scoped(session.document)) return false;
      if (!idle) return fail(owner_contact_refusal().error());
      if (operation == Op::transform_repeat_copy || member_is_true(args, "duplicate"))
        return fail(new_action_error("transform",
                                     "Copy Repeat is unavailable for owner-scoped transforms; repeat without "
                                     "duplication"));
      // Must precede the next check, which dereferences the stored owners.
      if (!session.document.last_transform->owners)
        return fail(new_action_error("transform", "Owner recipe has no scope"));
      // Prepares the stored scope against the document as it is now, since layers may have changed
      // after the transform was recorded. Only success or failure matters here; the prepared
      // result is dropped.
      if (auto matches = engine::prepare_owner_transform(session.document, *session.document.last_transform->owners);
          !matches.ok())
        return fail(make_action_error("transform", std::move(matches).error()));
      return true;
    case Op::transform_preview:
      // Preview needs the desktop's controls, so other clients are turned away before the shared
      // owner check below.
      if (session.client_name != desktop_client)
        return fail(new_action_error("ui_unavailable",
                                     "Free Transform controls require the desktop; use canvas.transform for "
                                     "headless editing"));
      return check_owner_transform_step(session, operation, args);
    case Op::transform_pixels:
    case Op::transform_plan:
      return check_owner_transform_step(session, operation, args);
    case Op::move_pixels:
    case Op::nudge:
      // Moves that name "layer_ids" are admitted here; those without it are left to
      // check_raster_masks, which looks at them only when the document has masks. Both places must
      // keep testing the same key, or a move could miss its check or meet both.
      if (has_member(args, "layer_ids"))
        TAVELU_TRY(check_multi_layer_move_admission(session.contact.recording.has_value(), session.contact.active(),
                                                    args));
      return false;
    default:
      return false;
  }
}

Status check_raster_masks(PaintingSession& session, Operation operation, const json::Value& args,
                          bool owner_prepared) {
  // Owner-prepared steps and Liquify have already been through their own checks in
  // check_operation_guards, so the blanket mask refusal is not applied to them.
  if (!document_has_raster_masks(session.document) || owner_prepared || one_of(operation, liquify_operations))
    return {};
  if (one_of(operation, mask_unsupported)) return mask_editing_pending();
  if ((operation == Op::move_pixels || operation == Op::nudge) && !has_member(args, "layer_ids"))
    TAVELU_TRY(check_raster_move_admission(session, args));
  if (operation == Op::graph_set && !sets_linked_graph(args))
    return fail(new_action_error("mask_editing_pending", "Raster masks require linked layer/filter composition"));
  return {};
}

// Read-only is decided first, so a read-only step passes even if its operation is not
// document-atomic. An empty operation compares unequal to both replay openers, so a read-only step
// without one passes too. Otherwise a step without an operation rests on what its definition
// declares.
bool step_runs_inside_atomic_group(std::optional<Operation> operation, const plugins::ActionDefinition& definition,
                                   bool read_only) {
  if (read_only) return operation != Op::replay_open && operation != Op::replay_load;
  if (operation)
    return plugins::operation_is_document_atomic(*operation) || operation == Op::pipeline_run ||
           operation == Op::workflow_run;
  return definition.document_atomic;
}

Status check_atomic_group(const PaintingSession& session, const PlannedStep& step,
                          const plugins::ActionDefinition& definition, bool read_only) {
  // Depth 0 means no atomic group is open, so nothing needs to be undone as a whole and any step
  // may run.
  if (session.atomic_depth == 0) return {};
  if (step_runs_inside_atomic_group(step.operation, definition, read_only)) return {};
  return fail(make_action_error("non_atomic_action",
                                step.action +
                                    " cannot run inside an atomic document group; file/UI/native action effects "
                                    "cannot be rolled back"));
}

// A group started in the middle of a contact would mix the contact's unfinished pixels into what
// the group has to undo.
Status check_nested_atomic_contact(const PaintingSession& session, bool nested_atomic) {
  if (nested_atomic && !session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before starting an atomic group"));
  return {};
}

Status prepare_system_clipboard(PaintingSession& session, Operation operation) {
  // The range test relies on the system clipboard operations standing together in the enum, from
  // copy to paste in place. An operation inserted between them would be caught here as well.
  if (!operation_between(operation, Op::system_clipboard_copy, Op::system_clipboard_paste_in_place)) return {};
  if (session.client_name != desktop_client || session.system_clipboard == nullptr) return {};
  // Tested before the contact is ended, so a cut that the active layer refuses leaves the running
  // contact untouched.
  if (operation == Op::system_clipboard_cut)
    TAVELU_TRY(engine::check_layer_edit_admission(engine::EditKind::pixel_edit, session.document, session.document.layers.active));
  (void)finish_active_contact(session, session.execution_depth <= 1);
  return {};
}

}  // namespace tavelu::application
