/*
 * Applies one layer action to several layers as a single undoable step. The request is read, its
 * targets are sorted bottom to top and checked, and only then does the history group open.
 * Children run one execution level deeper, with the session's events and revision set aside and
 * put back afterwards. Success closes the group and returns the canvas state; failure undoes the
 * collected steps and restores the recorded selection. Deletion, duplication and moving have their
 * own runners because their order or final selection needs care, while the remaining actions share
 * a plain loop.
 */
#include "application/layer_batch/layer_batch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_results.h"
#include "application/session/edit_rollback.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "common/schema_validation.h"
#include "engine/composition/capabilities.h"
#include "engine/contact/paint_admission.h"
#include "engine/edits/batch_checks.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/edits/layer_properties.h"
#include "engine/edits/layer_selection.h"
#include "engine/history/history.h"
#include "plugins/definitions/action_rules.h"

namespace tavelu::application {

namespace {

using Ids = std::vector<std::uint64_t>;

ActionError layer_batch_error(std::string message) {
  return make_action_error("invalid_layer_batch", std::move(message));
}
ActionError group_boundary_error(std::string message) { return make_action_error("group_boundary", std::move(message)); }
ActionError alpha_locked_error() {
  return new_action_error("alpha_locked", "The batch would change locked layer transparency");
}

bool listed(const Ids& ids, std::uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// An empty result means the action is no pixel transform; check_layer_targets then applies the
// stricter rule for layer.clear.
std::optional<engine::BatchTransform> transform_of(std::string_view action) {
  if (action == "layer.translate") return engine::BatchTransform::translate;
  if (action == "layer.rotate_180") return engine::BatchTransform::rotate_180;
  if (action == "layer.flip_vertical") return engine::BatchTransform::flip_vertical;
  if (action == "layer.flip_horizontal") return engine::BatchTransform::flip_horizontal;
  return std::nullopt;
}

// The batched action works on the active layer, which the batch sets.
bool works_on_active_layer(std::string_view action) { return action == "layer.clear" || transform_of(action); }

// An offset of the arguments: a signed integer, an unsigned one within the
// signed range, else 0.
std::int64_t offset_member(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return 0;
  const auto found = args.find(key);
  if (found == args.end()) return 0;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    // Above INT64_MAX the signed type cannot hold the value, so it counts as no offset.
    return value > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(value);
  }
  return found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// Dereferences without a check, so the id must belong to a layer of the document.
// handle_layer_batch verifies the batch's ids before the first call.
std::uint64_t index_of(const engine::Document& document, std::uint64_t id) {
  return *engine::layer_index_of(document, id);
}

// The layers without the targets, with the targets (in stack order) put in
// at `to`.
Ids moved_order(const Ids& stack, const Ids& targets, std::uint64_t to) {
  // For example, stack [1, 2, 3, 4, 5] with targets [2, 4] and `to` 1 leaves [1, 3, 5] and gives
  // [1, 2, 4, 3, 5]. `to` is a position in the remaining list and must not exceed its size.
  Ids order;
  for (std::uint64_t id : stack)
    if (!listed(targets, id)) order.push_back(id);
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), targets.begin(), targets.end());
  return order;
}

// Decides how a move is done: with tree roots present the engine gets the whole new order at once,
// otherwise single layer moves build it.
bool has_tree_items(const engine::Document& document) {
  return document.layers.groups && !document.layers.groups->roots.empty();
}

// Refuses the batch before any layer changes, by rules that depend on the action. Move, delete and
// duplicate are judged for all targets together, pixel edits layer by layer.
Status check_layer_targets(const PaintingSession& session, const Batch& batch, const Ids& targets,
                           std::optional<std::uint32_t> blend_mode) {
  const engine::Document& document = session.document;
  if (batch.action == "layer.set") {
    // Blend mode 0 passes without a compositor backend; any other mode needs one.
    if (blend_mode && *blend_mode != 0 && !document.compositing.backend)
      return fail(layer_properties_error(engine::kLayerCompositorNotLoadedMessage));
    return {};
  }
  if (batch.action == "layer.move") {
    const std::uint64_t to = read_u32_member(batch.args, "to").value_or(0);
    // With five layers and two targets, `to` may be 0 to 3. The unsigned subtraction cannot wrap
    // because the targets are distinct layers of this document.
    if (to > document.layers.rasters.size() - targets.size())
      return fail(invalid_layer_error("Batch destination exceeds the remaining layer stack"));
    if (has_tree_items(document)) {
      // This is the same order run_moves will build, tested here so that a move the group tree
      // does not allow fails before the history group opens.
      auto permuted = engine::check_raster_permutation(
          document, moved_order(engine::layer_ids_of(document.layers.records), targets, to));
      if (!permuted.ok()) return fail(group_boundary_error(std::move(permuted).error()));
    }
    return {};
  }
  if (batch.action == "layer.delete") {
    auto checked = engine::check_batch_delete(document, targets);
    if (!checked.ok()) return fail(layer_edit_error(std::move(checked).error()));
    return {};
  }
  if (batch.action == "layer.duplicate") {
    auto checked = engine::check_batch_duplicate(document, targets);
    if (!checked.ok()) return fail(layer_limit_error(std::move(checked).error()));
    return {};
  }
  const std::optional<engine::BatchTransform> transform = transform_of(batch.action);
  // What remains at this point is layer.clear or one of the four transforms.
  const engine::EditKind kind = transform ? engine::EditKind::pixel_transform : engine::EditKind::pixel_edit;
  const std::int64_t dx = offset_member(batch.args, "dx");
  const std::int64_t dy = offset_member(batch.args, "dy");
  for (std::uint64_t id : targets) {
    const std::uint64_t index = index_of(document, id);
    auto admitted = engine::check_layer_edit_admission(kind, document, index);
    if (!admitted.ok()) return fail(std::move(admitted).error());
    const bool locked = document.layers.records[index].alpha_locked;
    if (!transform) {
      // Clearing a locked layer is refused outright. A transform of one is refused further down
      // only if it would change the layer's transparency.
      if (locked) return fail(alpha_locked_error());
      continue;
    }
    if (document.layers.rasters[index].visible == 0)
      return fail(new_action_error("hidden_layer", "Make batch targets visible before transforming pixels"));
    if (locked && engine::transform_changes_transparency(document, index, *transform, dx, dy))
      return fail(alpha_locked_error());
  }
  return {};
}

// A child's error: the executor's, or the one a rolled-back answer names.
Status child_outcome(const Result<json::Value>& answer) {
  // An answer can succeed for the executor and still carry a failed result, such as {"result":
  // {"ok": false}}, so both levels are examined. A missing result, or an `ok` that is no boolean,
  // counts as success. A failure without a readable code and message gets the general batch error
  // at the end.
  if (!answer.ok()) return fail(answer.error());
  const json::Value& value = answer.value();
  const auto result = value.is_object() ? value.find("result") : value.end();
  if (result == value.end() || !result->is_object()) return {};
  const auto ok = result->find("ok");
  if (ok == result->end() || !ok->is_boolean() || ok->get<bool>()) return {};
  const auto error = result->find("error");
  if (error != result->end() && error->is_object()) {
    const auto code = error->find("code");
    const auto message = error->find("message");
    if (code != error->end() && code->is_string() && message != error->end() && message->is_string())
      return fail(ActionError{code->get<std::string>(), message->get<std::string>()});
  }
  return fail(new_action_error("invalid_layer_batch", "A layer batch child did not complete"));
}

Status run_batch_child(PaintingSession& session, const Batch& batch, std::uint64_t target, json::Value args) {
  engine::Document& document = session.document;
  if (works_on_active_layer(batch.action)) {
    const std::optional<std::uint64_t> index = engine::layer_index_of(document, target);
    if (!index) return fail(invalid_layer_error("A batch layer ID does not exist"));
    // These actions take no layer id, so the target has to become the active layer first; the
    // selection is then normalized to match. The runners set the final selection afterwards.
    document.layers.active = *index;
    engine::normalize_selected_layer_ids(document);
  }
  return child_outcome(execute_action(session, Action{batch.action, std::move(args), std::nullopt}, false));
}

// A refused selection becomes a batch error, and since the runners return it, the whole batch is
// taken back.
Status select_or_fail(engine::Document& document, const Ids& ids, std::uint64_t active) {
  auto selected = engine::select_layer_ids(document, ids, active);
  if (!selected.ok()) return fail(layer_batch_error(std::move(selected).error()));
  return {};
}

// What the batch found before its first child.
struct Recorded {
  // Layer ids from bottom to top. Positions in this copy keep their meaning while the children
  // change the document.
  Ids stack;
  std::uint64_t active_id = 0;
  Ids selected;
};

// The surviving selected layer nearest the old active one in the recorded
// order; the lower on a tie.
std::uint64_t nearest_selected_survivor(const Recorded& before, const Ids& survivors) {
  const auto position = [&](std::uint64_t id) {
    return static_cast<std::uint64_t>(std::find(before.stack.begin(), before.stack.end(), id) - before.stack.begin());
  };
  const std::uint64_t active = position(before.active_id);
  // `survivors` must not be empty; run_deletions checks that before calling.
  std::uint64_t best = survivors.front();
  for (std::uint64_t id : survivors) {
    const std::uint64_t at = position(id);
    const std::uint64_t best_at = position(best);
    // The smaller position is subtracted from the larger because both are unsigned. With stack [1,
    // 2, 3, 4, 5], old active layer 3 and survivors [2, 4], both distances are 1 and layer 2 wins
    // as the lower.
    const std::uint64_t distance = at > active ? at - active : active - at;
    const std::uint64_t best_distance = best_at > active ? best_at - active : active - best_at;
    if (distance < best_distance || (distance == best_distance && at < best_at)) best = id;
  }
  return best;
}

Status run_deletions(PaintingSession& session, const Batch& batch, const Ids& targets, const Recorded& before) {
  // The targets are sorted bottom to top, so walking them backwards deletes from the top and
  // leaves the positions of the waiting targets unchanged.
  for (auto target = targets.rbegin(); target != targets.rend(); ++target)
    TAVELU_TRY(run_batch_child(session, batch, *target, batch_child_arguments(batch, *target)));
  Ids survivors;
  for (std::uint64_t id : before.selected)
    if (!listed(targets, id)) survivors.push_back(id);
  std::uint64_t active = 0;
  // The old active layer stays active if it is still selected; otherwise the nearest selected
  // survivor takes over.
  if (listed(survivors, before.active_id)) {
    active = before.active_id;
  } else if (!survivors.empty()) {
    active = nearest_selected_survivor(before, survivors);
  } else {
    // No selected layer is left, so the choice falls on the first remaining layer above the old
    // active one, or else the highest remaining below it. With stack [1, 2, 3, 4] and 3 active,
    // deleting 3 picks 4, while deleting 3 and 4 picks 2.
    const auto from = std::find(before.stack.begin(), before.stack.end(), before.active_id);
    const auto above = std::find_if(from, before.stack.end(), [&](std::uint64_t id) { return !listed(targets, id); });
    if (above != before.stack.end()) {
      active = *above;
    } else {
      for (std::uint64_t id : before.stack)
        if (!listed(targets, id)) active = id;
    }
  }
  return select_or_fail(session.document, survivors.empty() ? Ids{active} : survivors, active);
}

Status run_duplicates(PaintingSession& session, const Batch& batch, const Ids& targets, const Recorded& before) {
  Ids copies;
  std::optional<std::uint64_t> active_copy;
  for (std::uint64_t target : targets) {
    TAVELU_TRY(run_batch_child(session, batch, target, batch_child_arguments(batch, target)));
    const engine::Document& document = session.document;
    // Relies on layer.duplicate leaving its copy active. The id is read at once because the next
    // child makes another layer active.
    copies.push_back(document.layers.records[document.layers.active].id);
    if (target == before.active_id) active_copy = copies.back();
  }
  // The copies become the selection. The copy of the old active layer is made active, or the copy
  // of the topmost target if the old active layer was not duplicated.
  return select_or_fail(session.document, copies, active_copy.value_or(copies.back()));
}

Status run_moves(PaintingSession& session, const Batch& batch, const Ids& targets, const Recorded& before) {
  const std::uint64_t to = read_u32_member(batch.args, "to").value_or(0);
  const Ids order = moved_order(before.stack, targets, to);
  // If the order would stay the same, no child runs and only the selection is set.
  if (order != before.stack) {
    if (has_tree_items(session.document)) {
      auto reordered = engine::reorder_rasters(session.document, order);
      if (!reordered.ok()) return fail(layer_batch_error(std::move(reordered).error()));
    } else {
      // First every target goes to the top in stack order, which leaves the other layers together
      // below. Stack [1, 2, 3, 4, 5] with targets [2, 4] becomes [1, 3, 4, 5, 2] and then [1, 3,
      // 5, 2, 4].
      const std::uint64_t top = before.stack.size() - 1;
      for (std::uint64_t target : targets) {
        json::Value args = batch_child_arguments(batch, target);
        args["to"] = top;
        TAVELU_TRY(run_batch_child(session, batch, target, std::move(args)));
      }
      // Now each target drops to its final place, lowest first, so a placed one is not pushed up
      // by the next. With `to` 1 the example becomes [1, 2, 3, 5, 4] and then [1, 2, 4, 3, 5], the
      // order moved_order gave.
      for (std::uint64_t k = 0; k < targets.size(); ++k) {
        json::Value args = batch_child_arguments(batch, targets[k]);
        args["to"] = to + k;
        TAVELU_TRY(run_batch_child(session, batch, targets[k], std::move(args)));
      }
    }
  }
  return select_or_fail(session.document, before.selected, before.active_id);
}

Status run_children(PaintingSession& session, const Batch& batch, const Ids& targets, const Recorded& before) {
  if (batch.action == "layer.duplicate") return run_duplicates(session, batch, targets, before);
  if (batch.action == "layer.delete") return run_deletions(session, batch, targets, before);
  if (batch.action == "layer.move") return run_moves(session, batch, targets, before);
  for (std::uint64_t target : targets)
    TAVELU_TRY(run_batch_child(session, batch, target, batch_child_arguments(batch, target)));
  // Clearing and transforming made each target active in turn, so the recorded selection and
  // active layer are set again.
  return select_or_fail(session.document, before.selected, before.active_id);
}

// Takes back what the children did: their steps collected in the group are
// undone, the group goes, and the layer selection is the recorded one. No
// snapshot of the document exists for a nested call, so this is the only way
// back there.
void take_back_children(engine::Document& document, const EditRollbackPoint& mark, const Recorded& before) {
  // The rollback comes first: index_of needs the old active layer in the document again, and a
  // child may have deleted it.
  roll_back_edit(document, mark);
  document.history.open_group.reset();
  document.layers.active = index_of(document, before.active_id);
  document.layers.selected_ids = before.selected;
  engine::normalize_selected_layer_ids(document);
}

}  // namespace

Result<json::Value> handle_layer_batch(PaintingSession& session, Operation, const json::Value& args) {
  auto read = read_layer_batch_request(args);
  if (!read.ok()) return fail(std::move(read).error());
  const Batch batch = std::move(read).value();
  engine::Document& document = session.document;
  std::optional<std::uint32_t> blend_mode;
  // The mode is the same for all targets, so it is read and checked against the backend once,
  // ahead of the checks for each layer.
  if (batch.action == "layer.set" && batch.args.is_object() && batch.args.contains("blend_mode")) {
    auto mode = read_blend_mode_value(batch.args["blend_mode"]);
    if (!mode.ok()) return fail(std::move(mode).error());
    auto supported = engine::check_blend_mode_supported(document.compositing.backend.get(), *mode);
    if (!supported.ok()) return fail(make_action_error("blend_mode_unavailable", std::move(supported).error()));
    blend_mode = *mode;
  }
  if (!session_is_idle(session)) return fail(stroke_active_error("Finish the current contact before a layer batch"));
  // Has to come before the sort, whose comparison calls index_of on each id.
  for (std::uint64_t id : batch.layer_ids)
    if (!engine::layer_index_of(document, id)) return fail(invalid_layer_error("A batch layer ID does not exist"));
  // Sorted bottom to top, whatever order the request used; moved_order and the runners depend on
  // this.
  Ids targets = batch.layer_ids;
  std::sort(targets.begin(), targets.end(),
            [&](std::uint64_t a, std::uint64_t b) { return index_of(document, a) < index_of(document, b); });
  const plugins::ActionDefinition* definition =
      session.registry != nullptr ? session.registry->find_action(batch.action) : nullptr;
  // A session without a registry ends here as well, with the action name as the message.
  if (definition == nullptr) return fail(make_action_error("unknown_action", batch.action));
  const json::Value schema = plugins::action_input_schema(*definition);
  for (std::uint64_t target : targets) {
    // Uses the arguments exactly as the child will get them, with the layer id filled in where the
    // action needs one, so a schema error shows up before any child runs.
    auto checked = validate_json_value(schema, batch_child_arguments(batch, target), "args");
    if (!checked.ok()) return fail(invalid_arguments_error(std::move(checked).error()));
  }
  TAVELU_TRY(check_layer_targets(session, batch, targets, blend_mode));

  // Recorded once the checks have passed and before the first child; the runners and
  // take_back_children both work from it.
  const Recorded before{engine::layer_ids_of(document.layers.records), document.layers.records[document.layers.active].id,
                        engine::collect_selected_layer_ids(document)};
  const std::uint64_t depth = session.execution_depth;
  const std::uint64_t revision = session.revision;
  auto opened = engine::open_layer_history_group(document);
  if (!opened.ok()) return fail(layer_batch_error(std::move(opened).error()));
  // Marked after the group opens; take_back_children rolls back to this point and drops the open
  // group separately.
  const EditRollbackPoint mark = mark_edit_rollback(document);
  // The children log into a fresh event log that is discarded below, so their single events do not
  // reach the session's own log.
  SessionEventLog events = std::move(session.events);
  session.events = SessionEventLog{};
  ++session.execution_depth;

  Status outcome = run_children(session, batch, targets, before);
  if (outcome.ok()) {
    // Closing can fail too; that counts as a failed batch and the children are taken back.
    auto closed = engine::close_layer_history_group(document);
    if (!closed.ok()) outcome = fail(layer_batch_error(std::move(closed).error()));
  }
  // Restored on success and failure alike, so neither the nesting level nor revisions counted by
  // the children remain in the session.
  session.execution_depth = depth;
  session.revision = revision;
  session.events = std::move(events);
  if (!outcome.ok()) {
    take_back_children(document, mark, before);
    return fail(std::move(outcome).error());
  }
  return canvas_state_with(session);
}

}  // namespace tavelu::application
