#include "desktop/panels/layers/adjustment_inspector.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "application/adjustments/adjustment_node_types.h"
#include "application/adjustments/adjustment_parameters.h"
#include "common/schema_validation.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/layers/group_inspector.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "desktop/panels/layers/text_focus.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "engine/groups/group_validation.h"
#include "i18n/tr.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

const engine::Adjustment* find_controller(const engine::Document& document, std::uint64_t id) {
  if (!document.layers.groups) return nullptr;
  for (const engine::Adjustment& adjustment : document.layers.groups->adjustments)
    if (adjustment.id == id) return &adjustment;
  return nullptr;
}

bool at_root(const engine::Document& document, std::uint64_t id) {
  const auto& roots = document.layers.groups->roots;
  return std::find(roots.begin(), roots.end(), engine::GroupItem{id, engine::GroupItemKind::kAdjustment}) != roots.end();
}

void wrapped(const char* text, std::optional<ImU32> colour = std::nullopt) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  ImGui::TextWrapped("%s", text);
  if (colour) ImGui::PopStyleColor();
}

// The controls of the draft; the validation error, if any.
std::optional<std::string> show_controller_properties(App& app, AdjustmentDraft& draft, bool stale) {
  const engine::Document& document = app.session().document;
  engine::AdjustmentBody& body = draft.draft.body;
  ImGui::BeginDisabled(stale);
  const bool can_bind = at_root(document, draft.draft.id);
  bool bound = body.target_layer_ids.has_value();
  ImGui::BeginDisabled(!can_bind);
  if (ImGui::Checkbox(tr("Bind explicit source layers"), &bound)) {
    if (bound) body.target_layer_ids = engine::collect_selected_layer_ids(document);
    else body.target_layer_ids.reset();
  }
  ImGui::EndDisabled();
  if (!can_bind) wrapped(tr("Move this controller to the root before binding layers."));
  if (body.target_layer_ids) {
    if (ImGui::Button(tr("Bind Selected Layers"))) body.target_layer_ids = engine::collect_selected_layer_ids(document);
    ImGui::SameLine();
    if (ImGui::Button(tr("Unbind All Layers"))) body.target_layer_ids->clear();
    // The base's order when only the order differs.
    if (const auto& base = draft.base.body.target_layer_ids;
        base && base->size() == body.target_layer_ids->size() &&
        std::is_permutation(base->begin(), base->end(), body.target_layer_ids->begin()))
      body.target_layer_ids = base;
    if (body.target_layer_ids->empty()) wrapped(tr("No bound layers. This controller changes no pixels."));
    wrapped(tr("Each bound source is adjusted independently, in controller ID order."));
  }
  const bool focus =
      consume_text_field_focus(app, document_widget_id("adjustment-name", document.identity, draft.draft.id));
  ImGui::SetNextItemWidth(-1);
  ui::input_text_with_hint("##adjustment-name", tr("Adjustment Name"), body.name);
  if (focus) ImGui::SetScrollHereY();
  if (body.name.size() > 120) body.name.resize(120);
  ImGui::Checkbox(tr("Visible"), &body.visible);
  float opacity = static_cast<float>(body.opacity) / 255.0f;
  if (ui::property_slider_row(tr_key("Opacity"), opacity, ui::ValueRange{0, 1}, "%", true).changed())
    body.opacity = static_cast<std::uint8_t>(std::clamp(std::round(opacity * 255.0f), 0.0f, 255.0f));
  ImGui::EndDisabled();
  if (!body.target_layer_ids)
    wrapped(tr("Adjusts the artwork below this item. Painting stays on the current raster layer."));
  return adjustment_draft_fault(app.session().registry, body);
}

}  // namespace

std::optional<std::string> adjustment_draft_fault(const application::SessionRegistry* registry,
                                                  const engine::AdjustmentBody& draft) {
  auto type = application::resolve_adjustment_node_type(registry, draft.node_type);
  if (!type.ok()) return std::string(tr_key("The registered adjustment filter is unavailable"));
  const json::Value parameters = application::adjustment_parameters_json(application::adjustment_effect_of(draft));
  if (auto valid = validate_json_value(type->descriptor.parameters_schema, parameters, "args"); !valid.ok())
    return valid.error();
  if (auto checked = engine::check_adjustment_fields(draft); !checked.ok()) return checked.error();
  return std::nullopt;
}

DraftNotice adjustment_draft_notice(const AdjustmentDraft& draft, const engine::Document& document,
                                    std::uint64_t revision) {
  const bool stale = !engine::adjustment_body_eq(draft.draft.body, draft.base.body) && draft.revision != revision;
  if (!stale) return DraftNotice::none;
  const engine::Adjustment* controller = find_controller(document, draft.draft.id);
  const auto& targets = draft.draft.body.target_layer_ids;
  const bool targets_present =
      targets && std::all_of(targets->begin(), targets->end(), [&](std::uint64_t id) {
        return std::any_of(document.layers.records.begin(), document.layers.records.end(),
                           [&](const engine::LayerRecord& record) { return record.id == id; });
      });
  const bool refresh = controller != nullptr && targets_present && at_root(document, draft.draft.id) &&
                       engine::adjustment_body_eq(controller->body, draft.base.body);
  return refresh ? DraftNotice::artwork_changed : DraftNotice::document_changed;
}

json::Value adjustment_set_arguments(const engine::AdjustmentBody& draft, std::uint64_t controller_id) {
  const double opacity = static_cast<double>(draft.opacity) / 255.0;
  json::Value args{{"adjustment_id", controller_id},
                   {"name", draft.name},
                   {"visible", draft.visible},
                   {"opacity", std::isfinite(opacity) ? json::Value(opacity) : json::Value(nullptr)},
                   {"node_type", draft.node_type},
                   {"parameters", application::adjustment_parameters_json(application::adjustment_effect_of(draft))},
                   {"scope", draft.target_layer_ids ? "targets" : "affect_below"}};
  if (draft.target_layer_ids) {
    json::Value ids = json::Value::array();
    for (std::uint64_t id : *draft.target_layer_ids) ids.push_back(id);
    args["target_layer_ids"] = std::move(ids);
  }
  return args;
}

bool show_adjustment_inspector(App& app, std::vector<Action>& requests, std::uint64_t controller_id) {
  application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  const std::uint64_t identity = document.identity;
  const engine::Adjustment* controller = find_controller(document, controller_id);
  if (controller == nullptr) {
    remember_active_adjustment_in_layers_panel(identity, false, 0);
    return false;
  }
  const ImGuiID draft_id = adjustment_draft_id(identity, controller_id);
  AdjustmentDraft draft;
  if (const auto* kept = ui::find_widget_state<AdjustmentDraft>(draft_id)) {
    draft = *kept;
  } else {
    draft = AdjustmentDraft{*controller, *controller, {}, session.revision};
  }
  const bool stale = !engine::adjustment_body_eq(draft.draft.body, draft.base.body) && draft.revision != session.revision;

  ImGui::PushID("adjustment-inspector");
  ImGui::PushID(static_cast<int>(controller_id));
  show_painting_layer_header(app, tr("Adjustment Properties"));
  if (ImGui::SmallButton(tr("Inspect Painting Layer"))) {
    remember_active_adjustment_in_layers_panel(identity, false, 0);
    ImGui::PopID();
    ImGui::PopID();
    return false;
  }
  const engine::AdjustmentBody before = draft.draft.body;
  const std::optional<std::string> invalid = show_controller_properties(app, draft, stale);
  if (!engine::adjustment_body_eq(before, draft.draft.body)) draft.error.clear();
  const bool dirty = !engine::adjustment_body_eq(draft.draft.body, draft.base.body);

  const DraftNotice notice = adjustment_draft_notice(draft, document, session.revision);
  const bool artwork_changed = notice == DraftNotice::artwork_changed;
  if (artwork_changed) {
    wrapped(tr("The artwork changed. Refresh to preview your edits on the current layers."));
  } else if (notice == DraftNotice::document_changed) {
    wrapped(tr("The document changed. Reload this adjustment or cancel your draft."), ui::widget_style().warning_text);
  } else if (invalid) {
    wrapped(tr(*invalid), IM_COL32(230, 90, 90, 255));
  }
  if (!draft.error.empty()) wrapped(tr(draft.error));
  if (draft.draft.body.target_layer_ids)
    show_shared_adjustment_preview_section(app, draft, !stale && !invalid && session.contact.idle());

  bool close = false;
  const bool blank_name = std::all_of(draft.draft.body.name.begin(), draft.draft.body.name.end(),
                                      [](unsigned char c) { return std::isspace(c) != 0; });
  if (dirty) {
    if (ImGui::Button(tr("Cancel"))) close = true;
    ImGui::SameLine();
    ImGui::BeginDisabled(stale || invalid.has_value() || blank_name || !session.contact.idle());
    if (ImGui::Button(draft.error.empty() ? tr("Apply") : tr("Retry Apply"))) {
      Action apply = new_action_request("adjustment.set", adjustment_set_arguments(draft.draft.body, controller_id));
      apply.expected_revision = draft.revision;
      requests.push_back(std::move(apply));
    }
    ImGui::EndDisabled();
  } else {
    ImGui::BeginDisabled(draft.error.empty());
    if (ImGui::Button(tr("Cancel"))) close = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled();
    ImGui::Button(tr("Apply"));
    ImGui::EndDisabled();
  }
  if (artwork_changed) {
    ImGui::SameLine();
    ImGui::BeginDisabled(!session.contact.idle());
    if (ImGui::Button(tr("Keep Draft and Refresh"))) {
      draft.revision = session.revision;
      if (app.status_text == draft.error) app.status_text.clear();
      draft.error.clear();
      remove_shared_adjustment_preview(shared_preview_id(identity, controller_id));
      app.environment.main_window.repaints().request_repaint();
    }
    ImGui::EndDisabled();
  } else if (stale) {
    ImGui::SameLine();
    if (ImGui::Button(tr("Reload Adjustment"))) close = true;
  }
  ImGui::PopID();
  ImGui::PopID();

  if (close || (!dirty && draft.error.empty())) {
    ui::forget_widget_state(draft_id);
    remove_shared_adjustment_preview(shared_preview_id(identity, controller_id));
  } else {
    ui::widget_state<AdjustmentDraft>(draft_id) = std::move(draft);
  }
  ImGui::Dummy(ImVec2(0, std::round(app.settings.ui.item_spacing * 32) / 32));
  return true;
}

}  // namespace tavelu::desktop
