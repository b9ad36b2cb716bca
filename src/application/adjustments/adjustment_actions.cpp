/*
 * Carries out the adjustment-layer operations on a painting session and shapes their JSON answers.
 * The dispatcher answers catalog, query, read and inspect at once and sends the rest through the
 * editing check first. Create, set, move and delete then share one order: read the arguments, mark
 * a rollback point, let the engine edit the document, build the answer, and render last, where an
 * error takes the edit back. When an item is described, its masks and its place come from the
 * document's mask list and group tree.
 */
#include "application/adjustments/adjustment_actions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "application/adjustments/adjustment_node_types.h"
#include "application/adjustments/adjustment_parameters.h"
#include "application/adjustments/adjustment_preview.h"
#include "application/adjustments/adjustment_validation.h"
#include "application/session/edit_rollback.h"
#include "application/session/painting_session.h"
#include "common/arguments.h"
#include "engine/edits/adjustment_edits.h"
#include "engine/groups/group_walks.h"

namespace tavelu::application {
namespace {

using json::Value;
using Op = Operation;

constexpr std::string_view render_code = "adjustment_render";

ActionError adjustment_error(std::string message) { return make_action_error("adjustment", std::move(message)); }

// Returns null both for a missing key and for an object that isn't one, so callers can probe
// optional arguments with a single test. The pointer refers into the object and lasts no longer
// than it does.
const Value* member(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Value id_list(const std::vector<std::uint64_t>& ids) {
  Value list = Value::array();
  for (const std::uint64_t id : ids) list.push_back(id);
  return list;
}

// The result points at the stored adjustment itself, so callers finish with it before they let the
// engine edit the document.
Result<const engine::Adjustment*> find_stored(const engine::Document& document, std::uint64_t id) {
  auto found = engine::find_adjustment(document, id);
  if (!found.ok()) return fail(adjustment_error(std::move(found).error()));
  return found.value();
}

// The answer's "adjustment_id", found again after the edit, adds its scope.
void add_scope(Value& answer, const engine::Document& document) {
  auto found = engine::find_adjustment(document, answer["adjustment_id"].get<std::uint64_t>());
  // A failed lookup leaves the scope keys out instead of failing an edit that has already been
  // made.
  if (!found.ok()) return;
  add_adjustment_scope(answer, found.value()->body);
}

// Where the item stands: its group (0 for the roots or none) and position.
std::pair<std::uint64_t, std::uint64_t> item_place(const engine::Document& document, std::uint64_t id) {
  if (!document.layers.groups) return {0, 0};
  const engine::GroupTree& tree = *document.layers.groups;
  auto parent = engine::find_item_parent(tree, id, engine::GroupItemKind::kAdjustment);
  if (!parent.ok()) return {0, 0};
  auto children = engine::group_child_items(tree, parent.value());
  if (!children.ok()) return {parent.value().value_or(0), 0};
  const auto& items = *children.value();
  // Id and kind are compared together because the list mixes layers and adjustments. The position
  // counts both: among layer 4, adjustment 9 and layer 5, adjustment 9 stands at index 1.
  const auto at = std::find(items.begin(), items.end(), engine::GroupItem{id, engine::GroupItemKind::kAdjustment});
  return {parent.value().value_or(0), at == items.end() ? 0 : static_cast<std::uint64_t>(at - items.begin())};
}

Result<Value> catalog(const PaintingSession& session) {
  Value items = Value::array();
  if (session.registry != nullptr) {
    session.registry->visit_node_types([&](std::string_view id, const plugins::RegisteredNodeType&) {
      auto resolved = resolve_adjustment_node_type(session.registry, id);
      // A registered type that doesn't resolve as an adjustment is left out without an error, so
      // the catalog offers just what create can resolve.
      if (!resolved.ok()) return;
      const plugins::NodeTypeDescriptor& descriptor = resolved->descriptor;
      items.push_back(Value{{"node_type", std::string(id)},
                            {"owner", descriptor.owner},
                            {"title", descriptor.title},
                            {"parameters_schema", descriptor.parameters_schema},
                            {"defaults", descriptor.defaults}});
    });
  }
  return Value{{"items", std::move(items)}, {"revision", session.revision}};
}

Result<Value> query(const PaintingSession& session) {
  Value items = Value::array();
  // Without a group tree there are no adjustments to list, and the answer holds an empty array.
  // Items follow the order of the tree's adjustment list, not their place in the groups.
  if (const auto& tree = session.document.layers.groups)
    for (const engine::Adjustment& adjustment : tree->adjustments) items.push_back(adjustment_item_json(session, adjustment));
  return Value{{"items", std::move(items)},
               {"limits", Value{{"count", engine::kMaxAdjustments}}},
               {"revision", session.revision}};
}

Result<Value> read(const PaintingSession& session, const Value& args) {
  auto stored = find_stored(session.document, read_adjustment_id_argument(args));
  if (!stored.ok()) return fail(std::move(stored).error());
  Value item = adjustment_item_json(session, *stored.value());
  item["revision"] = session.revision;
  return item;
}

// Leaves the document alone and queues an effect for the desktop, so the answer says that the
// request is queued, not that anything has been shown. The id is looked up first, which keeps an
// unknown adjustment out of the queue.
Result<Value> inspect(PaintingSession& session, const Value& args) {
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable",
                                 "Adjustment inspection requires the desktop; use adjustment.get in headless clients"));
  const std::uint64_t id = read_adjustment_id_argument(args);
  auto stored = find_stored(session.document, id);
  if (!stored.ok()) return fail(std::move(stored).error());
  // The capacity has to be tested here, ahead of the push that doesn't limit the queue.
  if (session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("ui_queue_full", "UI effect queue is full"));
  session.presentation.push_unbounded(
      Value{{"id", "adjustment.inspect"}, {"value", id}, {"document_identity", session.document.identity}});
  return Value{{"queued", true}, {"adjustment_id", id}};
}

// The display after an engine edit; a render error takes the edit back.
Status refresh_display(PaintingSession& session, const EditRollbackPoint& mark) {
  // The mark must have been taken before the edit, or there would be no earlier state to go back
  // to.
  return render_committed_edit(session, mark, render_code);
}

// Effect, targets, destination and mask source are settled before the rollback mark is taken, so a
// refusal up to that point has no edit to undo.
Result<Value> create(PaintingSession& session, const Value& args) {
  engine::Document& document = session.document;
  const Value* type = member(args, "node_type");
  const std::string node_type = type != nullptr && type->is_string() ? type->get<std::string>() : std::string();
  const Value* parameters = member(args, "parameters");
  auto effect =
      build_adjustment_effect_parameters(session.registry, node_type, nullptr, parameters ? *parameters : Value());
  if (!effect.ok()) return fail(std::move(effect).error());
  engine::AdjustmentBody body;
  set_adjustment_effect(body, *effect);
  const Value* name = member(args, "name");
  // The default name replaces a missing or non-string name; a string is kept as given, even an
  // empty one.
  body.name = name != nullptr && name->is_string() ? name->get<std::string>() : default_adjustment_name(*effect);
  const Value* visible = member(args, "visible");
  // Only an explicit boolean false hides the new adjustment; a missing value, 0 or the string
  // "false" leaves it visible.
  body.visible = visible == nullptr || !visible->is_boolean() || visible->get<bool>();
  body.opacity = read_adjustment_opacity_argument(args);
  body.node_type = node_type;
  auto targets = read_adjustment_targets(args, nullptr);
  if (!targets.ok()) return fail(std::move(targets).error());
  body.target_layer_ids = std::move(targets).value();

  // Shared controllers go to the root.
  Value placed = args;
  // This applies when target layers were given and no parent_id was. Because the key is then
  // present, the resolver also appends at the end of the roots unless an index is given, instead
  // of placing the item beside the active layer. The change is made on a copy, as args is const.
  if (body.target_layer_ids && placed.is_object() && !placed.contains("parent_id")) placed["parent_id"] = 0;
  auto destination = resolve_adjustment_destination(session, placed);
  if (!destination.ok()) return fail(std::move(destination).error());
  const engine::TreeDestination where{destination->parent_id, destination->index};
  const Value* source = member(args, "mask_source");
  const bool with_mask = source != nullptr && source->is_string() && source->get_ref<const std::string&>() == "selection";
  // The engine is asked about the body, the place and the coming mask before the selection is
  // copied, so a refused insertion costs no sample copy and is reported ahead of a missing
  // selection.
  if (auto admitted = engine::check_adjustment_insertion(document, body, where, with_mask); !admitted.ok())
    return fail(adjustment_error(std::move(admitted).error()));
  std::optional<engine::MaskSamples> mask;
  if (with_mask) {
    if (!document.selection.current)
      return fail(new_action_error("selection_empty", "An active pixel selection is required to create an adjustment mask"));
    const engine::SelectionCoverage& coverage = document.selection.current->coverage;
    // The samples are copied, so the mask doesn't share storage with the selection it was made
    // from.
    mask = engine::MaskSamples(std::vector<std::uint8_t>(coverage.begin(), coverage.end()));
  }

  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto inserted = engine::insert_adjustment_item(document, body, where, std::move(mask));
  if (!inserted.ok()) return fail(adjustment_error(std::move(inserted).error()));
  Value answer{{"adjustment_id", inserted->adjustment_id},
               {"mask_ids", inserted->mask_created ? id_list({inserted->mask_id}) : Value::array()},
               {"revision", session.revision}};
  add_scope(answer, document);
  // A render failure returns from here, so the caller never receives the id of an adjustment that
  // was taken back.
  TAVELU_TRY(refresh_display(session, mark));
  return answer;
}

Result<Value> set(PaintingSession& session, const Value& args) {
  engine::Document& document = session.document;
  const std::uint64_t id = read_adjustment_id_argument(args);
  auto stored = find_stored(document, id);
  if (!stored.ok()) return fail(std::move(stored).error());
  // The new body starts from the stored one and is checked before the mark is taken; a bad
  // argument therefore ends the call before any engine edit.
  auto updated = apply_adjustment_arguments(session.registry, stored.value()->body, args);
  if (!updated.ok()) return fail(std::move(updated).error());
  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto changed = engine::set_adjustment(document, id, *updated);
  if (!changed.ok()) return fail(adjustment_error(std::move(changed).error()));
  // Masks and scope are read after the edit, so the answer describes the adjustment as it now
  // stands. The refresh below runs even when "changed" is false.
  Value answer{{"adjustment_id", id},
               {"mask_ids", id_list(adjustment_mask_ids(document.masks.state.items, id))},
               {"changed", changed.value()},
               {"revision", session.revision}};
  add_scope(answer, document);
  TAVELU_TRY(refresh_display(session, mark));
  return answer;
}

Result<Value> move(PaintingSession& session, const Value& args) {
  engine::Document& document = session.document;
  const std::uint64_t id = read_adjustment_id_argument(args);
  // A parent_id or index that is absent or can't be read as a 32-bit unsigned value becomes 0.
  // Unlike create, this doesn't consult the active layer for a default place.
  const engine::TreeDestination where{json_value_as_u32(args.value("parent_id", Value())).value_or(0),
                                      json_value_as_u32(args.value("index", Value())).value_or(0)};
  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto changed = engine::move_adjustment(document, id, where);
  if (!changed.ok()) return fail(adjustment_error(std::move(changed).error()));
  Value answer{{"adjustment_id", id},
               {"mask_ids", id_list(adjustment_mask_ids(document.masks.state.items, id))},
               {"changed", changed.value()},
               {"revision", session.revision}};
  add_scope(answer, document);
  TAVELU_TRY(refresh_display(session, mark));
  return answer;
}

Result<Value> remove(PaintingSession& session, const Value& args) {
  engine::Document& document = session.document;
  const std::uint64_t id = read_adjustment_id_argument(args);
  const EditRollbackPoint mark = mark_edit_rollback(document);
  auto deleted = engine::delete_adjustment(document, id);
  if (!deleted.ok()) return fail(adjustment_error(std::move(deleted).error()));
  // The ids of the removed adjustment and mask come from the argument and the engine's result,
  // since neither can be looked up in the document any more. For the same reason no scope is
  // added.
  Value answer{{"deleted_adjustment_ids", id_list({id})},
               {"deleted_mask_ids", deleted->mask_removed ? id_list({deleted->mask_id}) : Value::array()},
               {"revision", session.revision}};
  TAVELU_TRY(refresh_display(session, mark));
  return answer;
}

}  // namespace

Status check_adjustment_editing(PaintingSession& session) {
  if (!session.contact.idle())
    return fail(new_action_error("stroke_active", "Finish the current contact before editing adjustments"));
  // The whole document is checked, not just the adjustment being edited, so one invalid adjustment
  // stops edits to the others too. The session holds the cache that this check uses.
  auto valid = validate_adjustments_cached(session.adjustment_validation, session.registry, session.document);
  if (!valid.ok()) return fail(std::move(valid).error());
  return {};
}

// Two switches keep the gate in one place: the first answers operations that need no editing
// check, so they also work during a contact, and lets the editing ones fall through. A new editing
// operation needs a case in both; listed only in the first, it would reach the second default and
// delete an adjustment.
Result<Value> handle_adjustment_action(PaintingSession& session, Operation operation, const Value& args) {
  switch (operation) {
    case Op::adjustment_catalog: return catalog(session);
    case Op::adjustment_query: return query(session);
    case Op::adjustment_read: return read(session, args);
    case Op::adjustment_inspect: return inspect(session, args);
    case Op::adjustment_preview:
    case Op::adjustment_create:
    case Op::adjustment_set:
    case Op::adjustment_move:
    case Op::adjustment_delete: break;
    default: return fail(adjustment_error("Operation routed to the wrong handler"));
  }
  TAVELU_TRY(check_adjustment_editing(session));
  switch (operation) {
    case Op::adjustment_preview: return preview_adjustment(session, args);
    case Op::adjustment_create: return create(session, args);
    case Op::adjustment_set: return set(session, args);
    case Op::adjustment_move: return move(session, args);
    default: return remove(session, args);
  }
}

json::Value adjustment_item_json(const PaintingSession& session, const engine::Adjustment& adjustment) {
  const engine::AdjustmentBody& body = adjustment.body;
  const auto [parent, index] = item_place(session.document, adjustment.id);
  // Opacity is held on a 0 to 255 scale and goes out as a fraction, so 51 becomes 51 / 255 = 0.2.
  // An adjustment whose node type no longer resolves is still described, with "provider_available"
  // false.
  Value item{{"id", adjustment.id},
             {"name", body.name},
             {"visible", body.visible},
             {"opacity", static_cast<double>(body.opacity) / 255.0},
             {"node_type", body.node_type},
             {"parameters", adjustment_parameters_json(adjustment_effect_of(body))},
             {"parent_id", parent},
             {"index", index},
             {"mask_ids", id_list(adjustment_mask_ids(session.document.masks.state.items, adjustment.id))},
             {"provider_available", resolve_adjustment_node_type(session.registry, body.node_type).ok()}};
  add_adjustment_scope(item, body);
  return item;
}

std::vector<std::uint64_t> adjustment_mask_ids(std::span<const engine::MaskMetadata> masks,
                                               std::uint64_t adjustment_id) {
  std::vector<std::uint64_t> ids;
  for (const engine::MaskMetadata& mask : masks)
    if (mask.owner.kind == engine::MaskOwnerKind::kAdjustment && mask.owner.id == adjustment_id) ids.push_back(mask.id);
  return ids;
}

// Works in two steps: the parent comes from the argument, else from the active layer's group, else
// it is the root; the index is then chosen among that parent's children. The document must have an
// active layer, as its record is read without a bounds check.
Result<AdjustmentDestination> resolve_adjustment_destination(const PaintingSession& session, const Value& args) {
  const engine::Document& document = session.document;
  // The effective tree is used instead of the optional stored one, so a document without stored
  // groups goes through the same steps.
  const engine::GroupTree tree = engine::effective_group_tree(document);
  const std::uint64_t active_id = document.layers.records[document.layers.active].id;
  const auto active_parent = engine::find_item_parent(tree, active_id, engine::GroupItemKind::kLayer);
  const Value* given_parent = member(args, "parent_id");
  // A parent_id that can't be read as a 32-bit unsigned value gives no parent here, and the active
  // layer's group is used.
  const std::optional<std::uint32_t> parent_argument =
      given_parent != nullptr ? json_value_as_u32(*given_parent) : std::nullopt;
  AdjustmentDestination destination;
  if (parent_argument) {
    destination.parent_id = *parent_argument;
  } else if (active_parent.ok() && active_parent.value()) {
    destination.parent_id = *active_parent.value();
  }
  // Parent 0 stands for the root, which the engine's lookup expects as an empty optional.
  auto children = engine::group_child_items(
      tree, destination.parent_id == 0 ? std::nullopt : std::optional<std::uint64_t>(destination.parent_id));
  if (!children.ok()) return fail(adjustment_error("Adjustment parent group does not exist"));
  const std::vector<engine::GroupItem>& items = *children.value();
  if (const Value* index = member(args, "index"); index != nullptr && index->is_number()) {
    const double number = index->get<double>();
    // Zero, negative numbers and NaN become 0, and fractions are cut, so 2.7 becomes 2. The cap
    // keeps the conversion within 64 bits, where a larger double would be undefined behaviour. The
    // index isn't limited to the number of children here.
    destination.index = number > 0.0 ? static_cast<std::uint64_t>(std::min(number, 1.0e18)) : 0;
  } else if (given_parent != nullptr) {
    // With a parent named but no index, the item goes after the last child.
    destination.index = items.size();
  } else {
    const auto at = std::find(items.begin(), items.end(), engine::GroupItem{active_id, engine::GroupItemKind::kLayer});
    // Position plus one puts the item directly after the active layer: a layer at index 2 gives 3.
    // If the layer isn't among these children, the item is appended.
    destination.index = at == items.end() ? items.size() : static_cast<std::uint64_t>(at - items.begin()) + 1;
  }
  return destination;
}

}  // namespace tavelu::application
