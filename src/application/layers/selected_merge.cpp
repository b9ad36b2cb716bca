/*
 * Merges chosen layers into one, either from an explicit id list or from the current selection,
 * and can describe the merge or queue it for desktop review without doing it. Every id list passes
 * through one reader, which sets the count, range and uniqueness rules. Planning and review share
 * one plan builder that leaves the document unchanged, while the real merge refuses an open
 * contact, marks a rollback point, edits and then renders. Engine messages become action errors
 * under a single code.
 */
#include "application/layers/selected_merge.h"

#include <algorithm>
#include <utility>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_results.h"
#include "application/layers/layers_handler.h"
#include "application/session/edit_rollback.h"
#include "application/session/painting_session.h"
#include "common/action_error_json.h"
#include "common/json/form.h"
#include "engine/edits/edit_refusals.h"
#include "engine/edits/layer_merges.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::application {

namespace {

// The largest unsigned 32-bit value. Ids are read as 64-bit numbers, so a larger one is refused by
// the range test instead of being cut down to a different id.
constexpr std::uint64_t max_layer_id = 4294967295;

ActionError busy_error() { return stroke_active_error("Finish the current contact before merging selected layers"); }

// A missing common parent is written as 0, which cannot be confused with a requested layer id
// because those start at 1.
json::Value plan_value(const engine::SelectedMergePlan& plan) {
  return json::Value{{"layer_ids", layer_ids_value(plan.layer_ids)},
                     {"common_parent_id", plan.common_parent_id.value_or(0)},
                     {"parent_index", plan.parent_index},
                     {"layer_id", plan.layer_id},
                     {"consumed_hidden_ids", layer_ids_value(plan.consumed_hidden_ids)},
                     {"interleaved_unselected_ids", layer_ids_value(plan.interleaved_unselected_ids)},
                     {"lifted_layer_ids", layer_ids_value(plan.lifted_layer_ids)},
                     {"projected_group_ids", layer_ids_value(plan.projected_group_ids)},
                     {"changes_stacking", plan.changes_stacking},
                     {"backdrop_policy", plan.backdrop_policy},
                     {"width", plan.width},
                     {"height", plan.height},
                     {"output_buffer_bytes", plan.output_buffer_bytes},
                     {"projected_nodes", plan.projected_nodes},
                     {"final_nodes", plan.final_nodes}};
}

// The ids are read before the contact is looked at, so a malformed list is reported as such even
// during a stroke.
Result<json::Value> merge_selected(PaintingSession& session, const json::Value& args) {
  auto ids = read_selected_merge_layer_ids(args);
  if (!ids.ok()) return fail(std::move(ids).error());
  if (!session_is_idle(session)) return fail(busy_error());
  // The mark has to be taken before the merge, as it records the document that the edit started
  // from; the render step below receives it after the edit has been made.
  const EditRollbackPoint mark = mark_edit_rollback(session.document);
  auto merged = engine::run_selected_merge(session.document, *ids);
  if (!merged.ok()) return fail(selected_merge_error(std::move(merged).error()));
  // A render failure returns its error here, so the merged layer's id is reported only once
  // rendering has succeeded.
  TAVELU_TRY(render_committed_edit(session, mark, "selected_merge_render"));
  return canvas_state_with(session, json::Value{{"layer_id", *merged}});
}

Result<json::Value> merge_current_selection(PaintingSession& session) {
  if (!session_is_idle(session)) return fail(busy_error());
  const std::vector<std::uint64_t> selected = engine::collect_selected_layer_ids(session.document);
  // Exactly one selected layer means merge down; any other count goes through the id list path.
  // With three selected, their ids are merged together; with none, the empty list fails the two to
  // sixteen rule.
  if (selected.size() != 1) return merge_selected(session, json::Value{{"layer_ids", layer_ids_value(selected)}});
  auto merged = handle_layers_action(session, Operation::merge_down, json::Value::object());
  if (!merged.ok()) return merged;
  json::Value result = std::move(merged).value();
  // Read after the merge, when the active index points at the layer that the merge left active.
  result["layer_id"] = session.document.layers.records[session.document.layers.active].id;
  return result;
}

Result<json::Value> open_review(PaintingSession& session, const json::Value& args) {
  auto ids = read_selected_merge_layer_ids(args);
  if (!ids.ok()) return fail(std::move(ids).error());
  if (session.client_name != desktop_client)
    return fail(new_action_error("ui_unavailable",
                                 "Selected merge review requires the desktop; use layer.merge_selected.plan and "
                                 "layer.merge_selected for headless editing"));
  // Checked before the plan is built, so a full queue is reported without doing that work.
  if (session.presentation.size() >= presentation_queue_capacity)
    return fail(new_action_error("presentation_queue_full", "Wait for queued presentation commands before retrying"));
  auto plan = build_selected_merge_plan(session, *ids);
  if (!plan.ok()) return plan;
  // The whole plan goes into the command, together with the identity and revision of the document
  // it was made for.
  TAVELU_TRY(session.presentation.push(json::Value{{"id", "layer.merge_selected.open"},
                                                   {"value", std::move(plan).value()},
                                                   {"document_identity", session.document.identity},
                                                   {"revision", session.revision}}));
  // Queued but not applied: the document is unchanged until a later merge is requested.
  return json::Value{{"queued", true}, {"applied", false}, {"runtime", session.client_name}};
}

}  // namespace

ActionError selected_merge_error(std::string message) { return make_action_error("selected_merge", std::move(message)); }

Result<std::vector<std::uint64_t>> read_selected_merge_layer_ids(const json::Value& args) {
  // A null value stands for a missing list, so absence and a wrong type both end in the codec's
  // own read error.
  const json::Value none;
  const auto found = args.is_object() ? args.find("layer_ids") : args.end();
  const json::Value& member = found != args.end() ? *found : none;
  std::vector<std::uint64_t> ids;
  json::Error error;
  if (!json::codec::list(json::codec::u64).read(member, ids, error))
    return fail(action_error_from_json_error(std::move(error)));
  const bool bounded = std::all_of(ids.begin(), ids.end(), [](std::uint64_t id) { return id >= 1 && id <= max_layer_id; });
  // Duplicates are found in a sorted copy, which leaves the returned ids in the caller's order.
  // For example 7, 3, 7 sorts to 3, 7, 7, whose equal neighbours refuse it, while 7, 3 comes back
  // as 7, 3.
  std::vector<std::uint64_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  const bool unique = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  if (ids.size() < 2 || ids.size() > 16 || !bounded || !unique)
    return fail(selected_merge_error("Supply between two and sixteen unique layer IDs"));
  return ids;
}

Result<json::Value> build_selected_merge_plan(const PaintingSession& session, const std::vector<std::uint64_t>& ids) {
  // Any raster mask in the document rules out a plan, whichever layers were chosen.
  if (engine::has_raster_masks(session.document))
    return fail(selected_merge_error(engine::kMasksUnsupportedMessage));
  // Despite its name this call yields a plan: the session is const here, and the edit itself is
  // made by run_selected_merge.
  auto plan = engine::merge_selected_layers(session.document, ids);
  if (!plan.ok()) return fail(selected_merge_error(std::move(plan).error()));
  json::Value value = plan_value(plan.value());
  value["revision"] = session.revision;
  value["drawing"] = session.contact.drawing();
  // An open contact is reported rather than refused, so a plan can be read during a stroke even
  // though the merge would be turned down.
  value["contact_active"] = !session.contact.idle();
  return value;
}

Result<json::Value> handle_selected_merge(PaintingSession& session, Operation operation, const json::Value& args) {
  switch (operation) {
    case Operation::merge_layers:
      return merge_current_selection(session);
    case Operation::merge_selected_layers:
      return merge_selected(session, args);
    case Operation::merge_selected_layers_plan: {
      auto ids = read_selected_merge_layer_ids(args);
      if (!ids.ok()) return fail(std::move(ids).error());
      return build_selected_merge_plan(session, *ids);
    }
    case Operation::open_selected_merge:
      return open_review(session, args);
    default:
      return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
