#include "desktop/panels/layers/request_runner.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "application/session/executor.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/group_operations.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "engine/document/document.h"

namespace tavelu::desktop {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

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
  draft.baseline = position->name;
}

bool is_clear_group_request(const Action& request) {
  return request.action == "layer.merge" || request.action == "layer.merge_selected" ||
         (request.action == "layer.add" && request.args.is_object() && request.args.contains("below_layer_id"));
}

bool run_adjustment_request(App& app, Action request) {
  application::PaintingSession& session = app.session();
  if (!request.expected_revision) request.expected_revision = session.revision;
  const auto controller = unsigned_member(request.args, "adjustment_id");
  const bool full_update = request.action == "adjustment.set" && request.args.is_object() &&
                           request.args.contains("name") && request.args.contains("visible") &&
                           request.args.contains("opacity") && request.args.contains("node_type") &&
                           request.args.contains("parameters");
  const std::string action = request.action;
  AdjustmentDraft* draft =
      controller && full_update
          ? ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(session.document.identity, *controller))
          : nullptr;
  // The draft's own Apply: the next preview uploads a whole picture.
  if (draft != nullptr) {
    if (auto* preview = ui::find_widget_state<std::optional<SharedAdjustmentPreview>>(
            shared_preview_id(session.document.identity, *controller));
        preview != nullptr && preview->has_value())
      (*preview)->display_image.reset();
  }
  auto answer = application::execute_action(session, std::move(request), true);
  const std::uint64_t identity = session.document.identity;
  if (!answer.ok()) {
    app.status_text = action_error_text(answer.error());
    if (draft != nullptr) draft->error = answer.error().message;
    return false;
  }
  if (action == "adjustment.create") {
    const json::Value result = answer->is_object() && answer->contains("result") ? (*answer)["result"] : json::Value();
    if (const auto created = unsigned_member(result, "adjustment_id"))
      remember_active_adjustment_in_layers_panel(identity, true, *created);
  } else if (action == "adjustment.delete") {
    const ActiveItemRead active = read_active_adjustment_in_layers_panel(identity);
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

PanelRunFacts panel_run_facts(const App& app) {
  const application::PaintingSession& session = app.session();
  PanelRunFacts facts;
  facts.contact_open = session.contact.slot.has_value() || session.contact.recording.has_value();
  facts.adjustment_active = read_active_adjustment_in_layers_panel(session.document.identity).is_set;
  return facts;
}

void run_layers_panel_requests(App& app, std::vector<Action> requests, const PanelRunFacts& facts) {
  application::PaintingSession& session = app.session();
  const Action* candidate = nullptr;
  for (const Action& request : requests)
    if (!is_rename_request(request)) {
      candidate = &request;
      break;
    }
  const bool keep_renames =
      !requests.empty() &&
      (facts.canvas_held || facts.captured_selection ||
       ((facts.pointer_activity || facts.contact_open) &&
        (candidate != nullptr || facts.adjustment_active || facts.held_shortcuts || facts.interaction_active)));
  if (keep_renames)
    for (const Action& request : requests)
      if (is_rename_request(request)) keep_rename_as_draft(session.document, request);

  if (candidate != nullptr) app.layers_panel.brush_resync_pending = true;
  if (candidate != nullptr && facts.contact_open) {
    run_desktop_action(app, candidate->action, candidate->args, candidate->expected_revision);
  } else {
    for (Action& request : requests) {
      if (keep_renames && is_rename_request(request)) continue;
      if (request.action == "layer.batch" && !request.expected_revision) request.expected_revision = session.revision;
      // Ending the canvas contact before a request of class 2 waits for the
      // action class table and the canvas's pointer flags.
      const bool clears_group = is_clear_group_request(request);
      bool ok = false;
      if (starts_with(request.action, "adjustment.")) {
        ok = run_adjustment_request(app, std::move(request));
      } else if (starts_with(request.action, "group.")) {
        ok = run_group_action(app, std::move(request));
      } else {
        ok = run_desktop_action(app, request.action, std::move(request.args), request.expected_revision);
      }
      if (!ok) break;
      if (clears_group) {
        remember_active_group_in_layers_panel(session.document.identity, false, 0);
        refresh_ui_after_action(app);
      }
    }
  }
  if (app.layers_panel.brush_resync_pending && !facts.canvas_held && !facts.interaction_active &&
      !facts.held_shortcuts) {
    sync_brush_mirror(app);
    app.layers_panel.brush_resync_pending = false;
  }
}

}  // namespace tavelu::desktop
