/*
 * Carries out the requests of the Layers panel in order and stops at the first that fails. The
 * caller passes in facts sampled by `panel_run_facts`; from them the runner decides which renames
 * wait as drafts, whether a pen contact ends first and whether the brush may be synced afterwards.
 * Adjustment requests go through the executor here, group requests through `run_group_action` and
 * the others through `run_desktop_action`. An open contact changes the path: the first request
 * that is neither a rename nor class 2 is then handed on alone.
 */
#include "desktop/panels/layers/request_runner.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/group_operations.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "desktop/panels/panel_blend_modes.h"
#include "engine/document/document.h"
#include "engine/graph/blend_mode.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::desktop {

namespace {

// `substr` clamps to the text's length, so a text shorter than the prefix compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A missing key, a value of another type and a non-object all read as nothing, so callers cannot
// tell them apart.
std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

// The name draft of a rename that waits; nothing when its layer or name
// cannot be told.
void keep_rename_as_draft(const engine::Document& document, const Action& request) {
  if (request.action != "layer.rename" || !request.args.is_object()) return;
  const json::Value& args = request.args;
  // `layer_id` wins over `index`. An index is only a way to find the id, because the draft is
  // stored under the layer's id and not its position.
  std::optional<std::uint64_t> layer = unsigned_member(args, "layer_id");
  if (!layer) {
    const auto index = unsigned_member(args, "index");
    if (!index || *index >= document.layers.records.size()) return;
    layer = document.layers.records[*index].id;
  }
  if (!args.contains("name") || !args["name"].is_string()) return;
  const auto position = std::find_if(document.layers.records.begin(), document.layers.records.end(),
                                     [&](const engine::LayerRecord& record) { return record.id == *layer; });
  if (position == document.layers.records.end()) return;
  LayerNameDraft& draft = ui::widget_state<LayerNameDraft>(document_widget_id("layer-name", document.identity, *layer));
  draft.text = args["name"].get<std::string>();
  // The baseline is the layer's name at the time the draft is kept, stored beside the requested
  // one.
  draft.baseline = position->name;
}

// The registry's byte for the action (its pixel access); class 2 ends an
// open pen contact before it runs.
bool is_class_two(const App& app, std::string_view action) {
  // No registry, an unknown action and an action without a pixel access all answer false, so the
  // runner counts such a request as a candidate.
  const application::SessionRegistry* registry = app.session().registry;
  if (registry == nullptr) return false;
  const plugins::ActionDefinition* definition = registry->find_action(action);
  return definition != nullptr && definition->pixel_access &&
         static_cast<std::uint8_t>(*definition->pixel_access) == 2;
}

// A blend mode the compositor cannot render: the request goes as it is,
// and the executor answers for it.
bool asks_unsupported_blend_mode(const App& app, const Action& request) {
  // A batch wraps the arguments of its inner action one level deeper, so `args` is pointed at
  // whichever object would hold `blend_mode`.
  const json::Value* args = nullptr;
  if (request.action == "layer.set") {
    args = &request.args;
  } else if (request.action == "layer.batch" && request.args.is_object() && request.args.contains("action") &&
             request.args["action"] == "layer.set" && request.args.contains("args")) {
    args = &request.args["args"];
  }
  if (args == nullptr || !args->is_object() || !args->contains("blend_mode") || !(*args)["blend_mode"].is_string())
    return false;
  const std::string name = (*args)["blend_mode"].get<std::string>();
  const auto names = engine::blend_mode_names();
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return false;
  const auto id = static_cast<std::uint32_t>(found - names.begin());
  // The name's place in the list is the blend id. Ids below 8 never count as unsupported; from 8
  // on the document's mask decides, so id 9 tests bit 1 << 9, which is 512.
  return id >= 8 && (supported_blend_mode_mask(app.session().document) & (1u << id)) == 0;
}

// True for requests before which the runner leaves a held canvas pointer alone. Merging the
// visible layers is exempt only while the document has at least one group.
bool exempt_from_contact_end(const App& app, const Action& request) {
  const std::string_view id = request.action;
  if (starts_with(id, "group.") || starts_with(id, "mask.") || starts_with(id, "adjustment.")) return true;
  for (std::string_view exempt : {"layer.batch", "layer.merge", "layer.delete", "layer.duplicate",
                                  "layer.merge_selected", "layer.merge_selected.open"})
    if (id == exempt) return true;
  const auto& groups = app.session().document.layers.groups;
  if (id == "layer.merge_visible" && groups && !groups->groups.empty()) return true;
  return asks_unsupported_blend_mode(app, request);
}

// A plain `layer.add` keeps the active group; one placed with `below_layer_id` clears it, as the
// two merges do.
bool is_clear_group_request(const Action& request) {
  return request.action == "layer.merge" || request.action == "layer.merge_selected" ||
         (request.action == "layer.add" && request.args.is_object() && request.args.contains("below_layer_id"));
}

bool run_adjustment_request(App& app, Action request) {
  application::PaintingSession& session = app.session();
  // Filled in just before the run, so a request without a revision is checked against the state
  // that earlier requests of the same list left.
  if (!request.expected_revision) request.expected_revision = session.revision;
  const std::uint64_t identity = session.document.identity;
  const auto controller = unsigned_member(request.args, "adjustment_id");
  // Only a set that carries all five members counts as full. One that changes just `visible`
  // leaves the draft and its preview in place.
  const bool full_update = request.action == "adjustment.set" && request.args.is_object() &&
                           request.args.contains("name") && request.args.contains("visible") &&
                           request.args.contains("opacity") && request.args.contains("node_type") &&
                           request.args.contains("parameters");
  // Copied because `request` is moved into the executor before the action is needed again.
  const std::string action = request.action;
  // The draft's own Apply: its revision and its arguments, not only its
  // controller; the next preview then uploads a whole picture.
  std::optional<std::string> own_apply_error;
  if (controller && full_update) {
    if (const auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, *controller));
        draft != nullptr && draft->revision == *request.expected_revision &&
        adjustment_set_arguments(draft->draft.body, *controller) == request.args) {
      own_apply_error = draft->error;
      if (auto* preview = ui::find_widget_state<std::optional<SharedAdjustmentPreview>>(
              shared_preview_id(identity, *controller));
          preview != nullptr && preview->has_value())
        (*preview)->display_image.reset();
    }
  }
  // The snapshot has to precede the action, since the gesture reset compares against it; the reset
  // runs whether or not the action succeeded.
  const std::optional<ContactSnapshot> before = contact_snapshot(session);
  auto answer = application::execute_action(session, std::move(request), true);
  reset_canvas_gestures_on_change(app, before);
  if (!answer.ok()) {
    app.status_text = action_error_text(answer.error());
    // The failure is also kept in the controller's draft, if one exists. A later Apply of that
    // draft reads it back as `own_apply_error`.
    if (controller)
      if (auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, *controller)))
        draft->error = app.status_text.text();
    return false;
  }
  // Clears the status line only while it still shows this draft's last failure; any other message
  // stays.
  if (own_apply_error && !own_apply_error->empty() && app.status_text == *own_apply_error) app.status_text.clear();
  // The new controller becomes the active item. If the answer carries no usable id, the active
  // item stays as it was.
  if (action == "adjustment.create") {
    const json::Value result = answer->is_object() && answer->contains("result") ? (*answer)["result"] : json::Value();
    if (const auto created = unsigned_member(result, "adjustment_id"))
      remember_active_adjustment_in_layers_panel(identity, true, *created);
  } else if (action == "adjustment.delete") {
    const ActiveItemRead active = read_active_adjustment_in_layers_panel(identity);
    // Deleting controller 4 while 7 is active leaves 7 active.
    if ((controller && active.is_set && active.id == *controller) || (!controller && !active.is_set))
      remember_active_adjustment_in_layers_panel(identity, false, 0);
  }
  if (controller && (full_update || action == "adjustment.delete")) {
    ui::forget_widget_state(adjustment_draft_id(identity, *controller));
    remove_shared_adjustment_preview(shared_preview_id(identity, *controller));
  }
  refresh_ui_after_action(app);
  return true;
}

}  // namespace

// Samples the state once, before anything runs. The runner re-reads only the pointer activity, and
// only after it ended a contact.
PanelRunFacts panel_run_facts(const App& app) {
  const application::PaintingSession& session = app.session();
  PanelRunFacts facts;
  facts.contact_open = session.contact.slot.has_value() || session.contact.recording.has_value();
  facts.canvas_held = layers_canvas_held(app);
  facts.held_shortcuts = held_tool_shortcut_available(app);
  facts.pointer_activity = canvas_pointer_activity(app);
  facts.interaction_active = canvas_interaction_active(app);
  facts.owner_transform_live = canvas_owner_transform_live(app);
  facts.captured_selection = arrange_popup_state() != nullptr;
  facts.adjustment_active = read_active_adjustment_in_layers_panel(session.document.identity).is_set;
  return facts;
}

void run_layers_panel_requests(App& app, std::vector<Action> requests, const PanelRunFacts& facts) {
  application::PaintingSession& session = app.session();
  const Action* candidate = nullptr;
  // The candidate is the first request that is neither a rename nor class 2. It decides whether
  // renames wait, whether an open contact takes the short path and whether the brush needs a
  // resync.
  for (const Action& request : requests)
    if (!is_rename_request(request) && !is_class_two(app, request.action)) {
      candidate = &request;
      break;
    }
  // With the pointer down, a rename alone still runs if no adjustment, held shortcut or
  // interaction is active. Joined by a candidate it is kept as a draft instead. A held canvas or a
  // captured selection makes renames wait in any case.
  const bool keep_renames =
      !requests.empty() &&
      (facts.canvas_held || facts.captured_selection ||
       ((facts.pointer_activity || facts.contact_open) &&
        (candidate != nullptr || facts.adjustment_active || facts.held_shortcuts || facts.interaction_active)));
  // Done before any request runs, so each draft's baseline is the name from before this list.
  if (keep_renames)
    for (const Action& request : requests)
      if (is_rename_request(request)) keep_rename_as_draft(session.document, request);

  // Set before the run and not undone on failure, so the resync stays due until the conditions at
  // the end allow it.
  if (candidate != nullptr) app.layers_panel.brush_resync_pending = true;
  if (candidate != nullptr && facts.contact_open) {
    run_desktop_action(app, candidate->action, candidate->args, candidate->expected_revision);
  } else {
    bool pointer_activity = facts.pointer_activity;
    for (Action& request : requests) {
      if (keep_renames && is_rename_request(request)) continue;
      if (pointer_activity && !exempt_from_contact_end(app, request) && is_class_two(app, request.action)) {
        end_canvas_contact(app);
        // Read again so that later requests do not end the contact a second time once the flags
        // have dropped.
        pointer_activity = canvas_pointer_activity(app);
      }
      // Taken for each batch as its turn comes, since an earlier request may have moved the
      // revision.
      if (request.action == "layer.batch" && !request.expected_revision) request.expected_revision = session.revision;
      // Decided now because the calls below move the arguments out of `request`.
      const bool clears_group = is_clear_group_request(request);
      bool ok = false;
      if (starts_with(request.action, "adjustment.")) {
        ok = run_adjustment_request(app, std::move(request));
      } else if (starts_with(request.action, "group.")) {
        ok = run_group_action(app, std::move(request));
      } else {
        ok = run_desktop_action(app, request.action, std::move(request.args), request.expected_revision);
      }
      // Leaves only the loop; the brush step below still runs after a failure.
      if (!ok) break;
      if (clears_group) {
        remember_active_group_in_layers_panel(session.document.identity, false, 0);
        refresh_ui_after_action(app);
      }
    }
  }
  // Reached with an empty list too, so a resync that had to wait for the canvas, the owner
  // transform or a held shortcut is made up by a later call.
  if (app.layers_panel.brush_resync_pending && !facts.canvas_held && !facts.owner_transform_live &&
      !facts.held_shortcuts) {
    sync_brush_mirror(app);
    app.layers_panel.brush_resync_pending = false;
  }
}

}  // namespace tavelu::desktop
