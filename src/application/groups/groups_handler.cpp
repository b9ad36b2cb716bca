/*
 * Runs one group operation on a painting session and answers with the canvas state plus the ids
 * that changed. Arguments are checked first; a query then leaves at once, while the other
 * operations need an idle session, a parsed call and a rollback mark before run_group_step makes
 * its engine edit. Except for the layer selection, the edit is then rendered with that mark.
 * Deletion and duplication also compare ids recorded before the step with those found after it, so
 * the recording has to come first. Engine failures arrive as strings and become action errors on
 * the way out.
 */
#include "application/groups/groups_handler.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/groups/group_arguments.h"
#include "application/groups/group_query.h"
#include "application/layers/layer_arguments.h"
#include "application/layers/layer_results.h"
#include "application/session/edit_rollback.h"
#include "application/session/painting_session.h"
#include "engine/edits/group_copies.h"
#include "engine/edits/group_edits.h"
#include "engine/edits/group_merges.h"
#include "engine/edits/layer_selection.h"
#include "engine/groups/group_walks.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// What every mutating operation reads, whether or not its step uses it.
struct GroupCall {
  // 0 when the call names no group; the answer then leaves out "group_id" unless the step sets
  // one.
  std::uint64_t group_id = 0;
  // Unset means the call had no parent_id: group_move refuses that, while the two create steps
  // pass it on to the engine.
  std::optional<engine::TreeParent> parent;
  std::optional<std::string> name;
};

// The document's ids before a deletion or duplication, in their list orders.
struct RecordedIds {
  std::vector<std::uint64_t> groups;
  std::vector<std::uint64_t> layers;
  std::vector<std::uint64_t> masks;
  std::vector<std::uint64_t> adjustments;
};

// Copies the ids out, since the step that follows changes the lists they come from. A document
// without a group tree gives an empty group list.
RecordedIds collect_document_item_ids(const engine::Document& document) {
  RecordedIds ids;
  if (document.layers.groups) ids.groups = engine::collect_group_ids(document.layers.groups->groups);
  ids.layers = engine::layer_ids_of(document.layers.records);
  for (const engine::MaskMetadata& mask : document.masks.state.items) ids.masks.push_back(mask.id);
  ids.adjustments = engine::collect_adjustment_ids(document.layers.groups);
  return ids;
}

bool listed(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The `id`s of the array's entries that are objects with an unsigned id.
std::vector<std::uint64_t> entry_ids(const json::Value& array) {
  std::vector<std::uint64_t> ids;
  if (!array.is_array()) return ids;
  for (const json::Value& entry : array) {
    // Entries of another shape are skipped, so [{"id": 4}, {"id": -1}, 7] gives [4].
    if (!entry.is_object()) continue;
    const auto id = entry.find("id");
    if (id != entry.end() && id->is_number_unsigned()) ids.push_back(id->get<std::uint64_t>());
  }
  return ids;
}

// The state nests the list as groups.groups; if either level is missing the result is empty, not
// an error.
std::vector<std::uint64_t> result_group_ids(const json::Value& state) {
  const auto groups = state.find("groups");
  return groups != state.end() && groups->is_object() ? entry_ids(groups->value("groups", json::Value())) : std::vector<std::uint64_t>{};
}

std::vector<std::uint64_t> result_layer_ids(const json::Value& state) { return entry_ids(state.value("layers", json::Value())); }

std::vector<std::uint64_t> mask_ids_of(const engine::Document& document) {
  std::vector<std::uint64_t> ids;
  for (const engine::MaskMetadata& mask : document.masks.state.items) ids.push_back(mask.id);
  return ids;
}

// Members of `from` that `in` lacks, in `from`'s order.
std::vector<std::uint64_t> missing_from(const std::vector<std::uint64_t>& from, const std::vector<std::uint64_t>& in) {
  // For example, `from` [3, 5, 8] with `in` [3, 8] gives [5]. With before and after swapped, the
  // same call finds the new ids instead of the deleted ones.
  std::vector<std::uint64_t> out;
  for (std::uint64_t id : from)
    if (!listed(in, id)) out.push_back(id);
  return out;
}

// Expects the state built after the deletion: remaining groups and layers are read from that JSON,
// remaining masks and adjustments from the document. Whatever the record has and these lack is
// reported as deleted.
void add_deleted_ids(json::Value& state, const RecordedIds& before, const engine::Document& document) {
  state["deleted_adjustment_ids"] =
      layer_ids_value(missing_from(before.adjustments, engine::collect_adjustment_ids(document.layers.groups)));
  state["deleted_group_ids"] = layer_ids_value(missing_from(before.groups, result_group_ids(state)));
  state["deleted_layer_ids"] = layer_ids_value(missing_from(before.layers, result_layer_ids(state)));
  state["deleted_mask_ids"] = layer_ids_value(missing_from(before.masks, mask_ids_of(document)));
}

void add_new_ids(json::Value& state, const RecordedIds& before, const engine::Document& document) {
  // Sorted by id, so this list does not follow the tree; the other three keep the order of their
  // source.
  std::vector<std::uint64_t> groups = missing_from(result_group_ids(state), before.groups);
  std::sort(groups.begin(), groups.end());
  state["adjustment_ids"] =
      layer_ids_value(missing_from(engine::collect_adjustment_ids(document.layers.groups), before.adjustments));
  state["group_ids"] = layer_ids_value(groups);
  state["layer_ids"] = layer_ids_value(missing_from(result_layer_ids(state), before.layers));
  state["mask_ids"] = layer_ids_value(missing_from(mask_ids_of(document), before.masks));
}

// Arguments that are no object give the defaults, and a name that is no string stays unset. A
// selector that cannot be read ends the call before anything is edited.
Result<GroupCall> read_group_call(const json::Value& args) {
  GroupCall call;
  if (!args.is_object()) return call;
  if (const auto id = args.find("group_id"); id != args.end()) {
    auto read = read_group_selector(*id);
    if (!read.ok()) return fail(std::move(read).error());
    call.group_id = *read;
  }
  if (const auto parent = args.find("parent_id"); parent != args.end()) {
    auto read = read_group_selector(*parent);
    if (!read.ok()) return fail(std::move(read).error());
    call.parent = *read;
  }
  if (const auto name = args.find("name"); name != args.end() && name->is_string()) call.name = name->get<std::string>();
  return call;
}

const json::Value& member_or_null(const json::Value& args, std::string_view key) {
  // Static, so the returned reference stays valid after the call. A found member is a reference
  // into `args`, which has to outlive it.
  static const json::Value null_value;
  if (!args.is_object()) return null_value;
  const auto found = args.find(key);
  return found != args.end() ? *found : null_value;
}

// Sets only the properties the call carries and leaves the others unset. A bad blend mode or
// compositing value is an error, whereas a `visible` or `opacity` of the wrong type is passed
// over.
Result<engine::GroupProperties> read_group_properties(const json::Value& args, const GroupCall& call) {
  engine::GroupProperties properties;
  if (args.is_object() && args.contains("blend_mode")) {
    auto read = read_blend_mode_value(args["blend_mode"]);
    if (!read.ok()) return fail(std::move(read).error());
    properties.blend_mode = *read;
  }
  if (args.is_object() && args.contains("compositing")) {
    auto read = read_group_compositing(args["compositing"]);
    if (!read.ok()) return fail(std::move(read).error());
    properties.compositing = *read;
  }
  if (const json::Value& visible = member_or_null(args, "visible"); visible.is_boolean())
    properties.visible = visible.get<bool>();
  if (const json::Value& opacity = member_or_null(args, "opacity"); opacity.is_number()) {
    // Opacity 0.5 gives 127.5, which rounds to 128; 1.2 gives 306 and is clamped to 255. NaN is
    // left out because it has no defined conversion to a byte.
    const double byte = std::round(opacity.get<double>() * 255.0);
    if (!std::isnan(byte)) properties.opacity = static_cast<std::uint8_t>(std::clamp(byte, 0.0, 255.0));
  }
  properties.name = call.name;
  return properties;
}

// Both ungroup steps call this before their engine edit, so a group that owns a mask is refused
// with its own error code while the tree is still unchanged.
Status refuse_group_with_mask(const engine::Document& document, std::uint64_t group_id) {
  if (engine::group_owns_mask(document, group_id))
    return fail(new_action_error("mask_editing_pending", engine::kGroupOwnsMaskMessage));
  return {};
}

template <typename T>
Result<T> engine_step(Result<T, std::string> outcome) {
  // The engine reports plain strings; this is where they become group edit errors. The void branch
  // below exists because such a result has no value to move out.
  if (!outcome.ok()) return fail(group_edit_error(std::move(outcome).error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(outcome).value();
  }
}

// The step of a mutating operation; the id the result names ("group_id"),
// 0 for none, and the merged layer.
struct StepOutcome {
  // Starts as the id from the call; creation, duplication and ungrouping the parent replace it.
  std::uint64_t group_id = 0;
  // Set by group_merge alone.
  std::optional<std::uint64_t> layer_id;
};

// Each case finishes reading its own arguments before its engine edit and returns at the first
// failure, so an argument error leaves the document as it was.
Result<StepOutcome> run_group_step(PaintingSession& session, Op operation, const json::Value& args,
                                   const GroupCall& call) {
  engine::Document& document = session.document;
  StepOutcome outcome{call.group_id, std::nullopt};
  switch (operation) {
    case Op::group_create: {
      auto members = read_group_entries(member_or_null(args, "members"));
      if (!members.ok()) return fail(std::move(members).error());
      auto created = engine_step(engine::create_group(document, *members, call.name, call.parent));
      if (!created.ok()) return fail(std::move(created).error());
      outcome.group_id = *created;
      return outcome;
    }
    case Op::group_create_selected: {
      // Members come from the document's layer selection, wrapped as raster items; a `members`
      // argument is not used here.
      const std::vector<engine::GroupItem> members =
          engine::raster_items_from_layer_ids(engine::collect_selected_layer_ids(document));
      auto created = engine_step(engine::create_group(document, members, call.name, call.parent));
      if (!created.ok()) return fail(std::move(created).error());
      outcome.group_id = *created;
      return outcome;
    }
    case Op::group_properties: {
      auto properties = read_group_properties(args, call);
      if (!properties.ok()) return fail(std::move(properties).error());
      TAVELU_TRY(engine_step(engine::set_group_properties(document, call.group_id, *properties)));
      return outcome;
    }
    case Op::group_move: {
      auto items = read_group_entries(member_or_null(args, "items"));
      if (!items.ok()) return fail(std::move(items).error());
      // Unlike creation, a move must name its parent. A missing index reaches the selector reader
      // below as null.
      if (!call.parent) return fail(new_action_error("group_edit", "Group move requires parent_id"));
      auto index = read_group_selector(member_or_null(args, "index"));
      if (!index.ok()) return fail(std::move(index).error());
      TAVELU_TRY(engine_step(engine::move_tree_items(document, *items, *call.parent, *index)));
      return outcome;
    }
    case Op::group_ungroup:
      TAVELU_TRY(refuse_group_with_mask(document, call.group_id));
      TAVELU_TRY(engine_step(engine::ungroup_group(document, call.group_id)));
      return outcome;
    case Op::group_ungroup_parent: {
      // The group is found through the active layer, so a group_id in the call plays no part. The
      // parent is looked up before the edit and its id kept for the answer.
      const std::optional<std::uint64_t> parent = engine::parent_group_of_active_layer(document);
      if (!parent) return fail(new_action_error("group_edit", "The active raster layer has no parent group"));
      TAVELU_TRY(refuse_group_with_mask(document, *parent));
      TAVELU_TRY(engine_step(engine::ungroup_group(document, *parent)));
      outcome.group_id = *parent;
      return outcome;
    }
    case Op::group_delete:
      TAVELU_TRY(engine_step(engine::delete_group(document, call.group_id)));
      return outcome;
    case Op::group_duplicate: {
      auto copy = engine_step(engine::duplicate_group(document, call.group_id));
      if (!copy.ok()) return fail(std::move(copy).error());
      // From here "group_id" means the copy; handle_group_action adds the original as
      // "source_group_id".
      outcome.group_id = *copy;
      return outcome;
    }
    case Op::group_merge: {
      auto merged = engine_step(engine::merge_group(document, call.group_id));
      if (!merged.ok()) return fail(std::move(merged).error());
      // The group id stays that of the call, so the answer names both the merged group and the
      // resulting layer.
      outcome.layer_id = *merged;
      return outcome;
    }
    case Op::group_select_layers: {
      auto ids = engine_step(engine::collect_group_layer_ids(document, call.group_id));
      if (!ids.ok()) return fail(std::move(ids).error());
      // Stops before select_layer_ids, so the current selection is not replaced by an empty one.
      if (ids->empty()) return fail(new_action_error("group_edit", "An empty group has no raster layers to select"));
      TAVELU_TRY(engine_step(engine::select_layer_ids(document, *ids, std::nullopt)));
      return outcome;
    }
    // group_query would end up here too, but handle_group_action answers it before calling this
    // function.
    default:
      return fail(new_action_error("group_edit", "Operation routed to the wrong group handler"));
  }
}

}  // namespace

Result<json::Value> handle_group_action(PaintingSession& session, Operation operation, const json::Value& args) {
  TAVELU_TRY(check_group_arguments(operation, args));
  if (operation == Op::group_query) return run_group_query(session, args);
  // A query has already returned, so this check applies to the edits and the layer selection.
  if (!session_is_idle(session)) return fail(stroke_active_error("Finish the current contact before editing groups"));
  auto call = read_group_call(args);
  if (!call.ok()) return fail(std::move(call).error());
  const bool lists_ids = operation == Op::group_delete || operation == Op::group_duplicate;
  // Taken only for the two operations whose answer lists ids, and before the step, since a deleted
  // id can no longer be collected afterwards.
  const RecordedIds before = lists_ids ? collect_document_item_ids(session.document) : RecordedIds{};
  // Marked before the step so that it stands for the unedited document; the render call below
  // receives it.
  const EditRollbackPoint mark = mark_edit_rollback(session.document);
  auto step = run_group_step(session, operation, args, *call);
  if (!step.ok()) return fail(std::move(step).error());
  // Selecting a group's layers sets only the layer selection, so it is the one step that is not
  // rendered.
  if (operation != Op::group_select_layers) TAVELU_TRY(render_committed_edit(session, mark, "group_render"));

  json::Value changed = json::Value::object();
  if (step->group_id != 0) changed["group_id"] = step->group_id;
  if (step->layer_id) changed["layer_id"] = *step->layer_id;
  if (operation == Op::group_duplicate) changed["source_group_id"] = call->group_id;
  // Built after the step and before the id lists, which read groups and layers out of it. If group
  // 4 is duplicated as 9, the answer has group_id 9 and source_group_id 4, and 9 appears in
  // group_ids.
  json::Value state = canvas_state_with(session, std::move(changed));
  if (operation == Op::group_delete) add_deleted_ids(state, before, session.document);
  if (operation == Op::group_duplicate) add_new_ids(state, before, session.document);
  return state;
}

}  // namespace tavelu::application
