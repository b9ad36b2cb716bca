/*
 * Draws the property editor for one adjustment controller and keeps unapplied edits as a draft in
 * widget memory between frames. A draft holds a working copy, which the controls write to, and a
 * base copy of the controller it was made from. It is dirty when the two bodies differ, and stale
 * when it is dirty and the session's revision has moved past the draft's own. Each frame loads or
 * seeds the draft, draws the controls, checks the result and hands it to the action row. A clean
 * draft without an error is then dropped, so the next frame starts again from the document.
 */
#include "desktop/panels/layers/adjustment_inspector.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "application/adjustments/adjustment_node_types.h"
#include "common/schema_validation.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/adjustments/adjustment_text.h"
#include "desktop/panels/adjustments/controller_pieces.h"
#include "desktop/panels/adjustments/parameter_form.h"
#include "desktop/panels/adjustments/provider_choices.h"
#include "desktop/panels/nodes/curves_editor.h"
#include "desktop/panels/nodes/histogram/histogram_section.h"
#include "desktop/panels/nodes/hsl_editor.h"
#include "desktop/panels/nodes/levels_editor.h"
#include "desktop/panels/nodes/quantization_editor.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/group_inspector.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "desktop/panels/layers/text_focus.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/adjustments.h"
#include "engine/groups/group_validation.h"
#include "i18n/tr.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/bounded_scroll.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Searches the flat list of adjustments, so the controller's place in the group tree does not
// matter. Null means either that the document has no groups or that the id is unknown.
const engine::Adjustment* find_controller(const engine::Document& document, std::uint64_t id) {
  if (!document.layers.groups) return nullptr;
  for (const engine::Adjustment& adjustment : document.layers.groups->adjustments)
    if (adjustment.id == id) return &adjustment;
  return nullptr;
}

// Dereferences the groups without a check, so call it only once find_controller has found an
// adjustment, which proves that they exist. The kind is part of the searched item because roots
// hold more than adjustments.
bool at_root(const engine::Document& document, std::uint64_t id) {
  const auto& roots = document.layers.groups->roots;
  return std::find(roots.begin(), roots.end(), engine::GroupItem{id, engine::GroupItemKind::kAdjustment}) != roots.end();
}

// The text goes through "%s", so a percent sign in a translation or an error message is not read
// as a format.
void wrapped(const char* text, std::optional<ImU32> colour = std::nullopt) {
  if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
  ImGui::TextWrapped("%s", text);
  if (colour) ImGui::PopStyleColor();
}

ImGuiID salted(const char* source, std::uint64_t identity, std::uint64_t controller_id) {
  return document_widget_id(source, identity, controller_id);
}

// A family's parameters through the schema form, read back with the
// family's reader; a value that does not read leaves the draft as it was.
template <class T>
void schema_form(const char* id_source, const char* key, const json::Value& schema, engine::AdjustmentBody& body,
                 std::optional<T>& field) {
  // Despite its name this serves the curves, hsl and quantization bodies too. The form edits a
  // JSON copy of the parameters, and only the entry under `key` comes back, through `field`, which
  // refers into the same body.
  json::Value value = adjustments::levels_parameters_for_panel(body);
  adjustments::show_adjustment_parameter_form(id_source, schema, value);
  if (!value.is_object() || !value.contains(key)) return;
  if (auto read = engine::read_value<T>(value[key]); read.ok()) field = std::move(read).value();
}

// The editor of the draft's effect, dedicated where the node type has one.
void show_effect_editor(App& app, engine::AdjustmentBody& body, std::uint64_t controller_id) {
  // An unregistered node type draws no editor here; adjustment_draft_fault reports it to the user
  // instead. `type` has to outlive the switch, since the descriptor and schema below are
  // references into it.
  auto type = application::resolve_adjustment_node_type(app.session().registry, body.node_type);
  if (!type.ok()) return;
  const plugins::NodeTypeDescriptor& descriptor = type->descriptor;
  const json::Value& schema = descriptor.parameters_schema;
  const engine::Document& document = app.session().document;
  const std::uint64_t identity = document.identity;
  // Held in a local for the whole function because the editors receive the raw pointer from get().
  const auto histogram = nodes::current_histogram_result(app);
  switch (type->kernel) {
    case application::AdjustmentKernel::levels:
      // The kernel comes from the registry and the parameters from the draft, so the two can
      // disagree; a body without this family's parameters shows nothing.
      if (!body.levels) break;
      // The dedicated editor is chosen by the exact node type. Another registered type with the
      // same kernel gets the form built from its own schema, and the curves, hsl and quantization
      // cases follow the same pattern.
      if (body.node_type == "compositing.levels")
        nodes::show_levels_editor(salted("adjustment-levels", identity, controller_id), *body.levels, histogram.get());
      else
        schema_form("adjustment-levels", "parameters", schema, body, body.levels);
      break;
    case application::AdjustmentKernel::curves:
      if (!body.curves) break;
      if (body.node_type == "compositing.curves")
        nodes::show_curves_editor(salted("adjustment-curves", identity, controller_id), *body.curves,
                                  document.compositing.backend.get(), !app.session().contact.idle(), histogram.get());
      else
        schema_form("adjustment-curves", "curves", schema, body, body.curves);
      break;
    case application::AdjustmentKernel::hsl:
      if (!body.hsl) break;
      if (body.node_type == "compositing.hsl")
        nodes::hsl_editor(salted("adjustment-hsl", identity, controller_id), *body.hsl);
      else
        schema_form("adjustment-hsl", "hsl", schema, body, body.hsl);
      break;
    case application::AdjustmentKernel::quantization:
      if (!body.quantization) break;
      if (body.node_type == "compositing.threshold" || body.node_type == "compositing.posterize")
        nodes::quantization_editor(salted("adjustment-quantization", identity, controller_id), *body.quantization);
      else
        schema_form("adjustment-quantization", "quantization", schema, body, body.quantization);
      break;
    case application::AdjustmentKernel::filter: {
      const auto kind = static_cast<engine::FilterKind>(body.filter);
      ImGui::PushID("adjustment-filter");
      ImGui::SetNextItemWidth(-1);
      if (ImGui::BeginCombo("##filter", tr(adjustments::filter_kind_label(kind)))) {
        adjustments::show_filter_kind_choices(descriptor, body.filter, body.amount);
        ImGui::EndCombo();
      }
      ImGui::PopID();
      // The filter is read from the body again rather than from `kind`, because the combo above
      // may have just changed it. The amount's range then fits the new filter in the same frame,
      // and a filter without a range shows no slider.
      if (const auto range = adjustments::filter_amount_range(descriptor, static_cast<engine::FilterKind>(body.filter)))
        ui::property_slider_row(tr_key("Amount"), body.amount, ui::ValueRange{range->first, range->second}, "%", true);
      break;
    }
  }
}

// The controls of the draft; the validation error, if any.
std::optional<std::string> show_controller_properties(App& app, AdjustmentDraft& draft, bool stale) {
  const engine::Document& document = app.session().document;
  engine::AdjustmentBody& body = draft.draft.body;
  if (body.levels || body.curves || body.hsl || body.quantization) nodes::show_histogram_panel(app);
  ImGui::BeginGroup();
  // A stale draft is shown but cannot be edited. Disabled blocks nest in ImGui, so the inner one
  // for the binding box can add a restriction but cannot lift this one.
  ImGui::BeginDisabled(stale);
  const bool can_bind = at_root(document, draft.draft.id);
  // Being bound means having a list, even an empty one. Ticking the box takes the layers selected
  // at that moment, and clearing it drops the list altogether.
  bool bound = body.target_layer_ids.has_value();
  ImGui::BeginDisabled(!can_bind);
  if (ui::fitted_check_box(tr("Bind explicit source layers"), &bound)) {
    if (bound) body.target_layer_ids = engine::collect_selected_layer_ids(document);
    else body.target_layer_ids.reset();
  }
  ImGui::EndDisabled();
  if (!can_bind) wrapped(tr("Move this controller to the root before binding layers."));
  // The buttons and the list edit the ids in place, which can reorder them. With a base of {3, 7},
  // removing 3 and adding it again may give {7, 3}; restoring the base's list keeps that round
  // trip from counting as an edit. The sizes are compared first because this form of
  // is_permutation reads as many ids from the second list as the first one has.
  if (body.target_layer_ids) {
    adjustments::show_binding_buttons(*body.target_layer_ids, document);
    adjustments::show_adjustment_target_list(app, *body.target_layer_ids);
    // The base's order when only the order differs.
    if (const auto& base = draft.base.body.target_layer_ids;
        base && base->size() == body.target_layer_ids->size() &&
        std::is_permutation(base->begin(), base->end(), body.target_layer_ids->begin()))
      body.target_layer_ids = base;
    if (body.target_layer_ids->empty()) wrapped(tr("No bound layers. This controller changes no pixels."));
    wrapped(tr("Each bound source is adjusted independently, in controller ID order."));
  }
  show_name_field(app, document_widget_id("adjustment-name", document.identity, draft.draft.id), "##adjustment-name",
                  tr("Adjustment Name"), body.name);
  // Cut before the fault check below, so that the check sees the name as it will be kept.
  cut_to_name_field_length(body.name);
  adjustments::show_adjustment_visibility_and_provider(body, draft.draft.id, adjustments::adjustment_panel_unit(app),
                                                       app.node_descriptors);
  show_effect_editor(app, body, draft.draft.id);
  const std::optional<std::string> fault = adjustment_draft_fault(app.session().registry, body);
  // Opacity is stored as a byte but edited as a fraction. A slider at 0.5 gives 127.5, which
  // rounds to 128 and reads back as about 0.502. The byte is written only when the slider reports
  // a change, so drawing alone does not alter the draft.
  float opacity = static_cast<float>(body.opacity) / 255.0f;
  if (ui::property_slider_row(tr_key("Opacity"), opacity, ui::ValueRange{0, 1}, "%", true).changed())
    body.opacity = static_cast<std::uint8_t>(std::clamp(std::round(opacity * 255.0f), 0.0f, 255.0f));
  ImGui::EndDisabled();
  ImGui::EndGroup();
  if (!body.target_layer_ids)
    wrapped(tr("Adjusts the artwork below this item. Painting stays on the current raster layer."));
  return fault;
}

}  // namespace

// The checks build on each other: the schema exists only once the node type resolves, and the
// field checks run only on parameters the schema accepts.
std::optional<std::string> adjustment_draft_fault(const application::SessionRegistry* registry,
                                                  const engine::AdjustmentBody& draft) {
  auto type = application::resolve_adjustment_node_type(registry, draft.node_type);
  // Returned as an untranslated key; the inspector passes the fault through tr when it draws it.
  if (!type.ok()) return std::string(tr_key("The registered adjustment filter is unavailable"));
  const json::Value parameters = adjustments::levels_parameters_for_panel(draft);
  if (auto valid = validate_json_value(type->descriptor.parameters_schema, parameters, "args"); !valid.ok())
    return valid.error();
  if (auto checked = engine::check_adjustment_fields(draft); !checked.ok()) return checked.error();
  return std::nullopt;
}

DraftNotice adjustment_draft_notice(const AdjustmentDraft& draft, const engine::Document& document,
                                    std::uint64_t revision) {
  // A revision that moved on matters only to a draft with edits. Made at revision 12 and seen at
  // 15, an edited draft is stale, while an untouched one gives no notice.
  const bool stale = !engine::adjustment_body_eq(draft.draft.body, draft.base.body) && draft.revision != revision;
  if (!stale) return DraftNotice::none;
  const engine::Adjustment* controller = find_controller(document, draft.draft.id);
  const auto& targets = draft.draft.body.target_layer_ids;
  // False without a target list, so a stale unbound draft has to be reloaded. An empty list counts
  // as present, since no id is missing from it.
  const bool targets_present =
      targets && std::all_of(targets->begin(), targets->end(), [&](std::uint64_t id) {
        return std::any_of(document.layers.records.begin(), document.layers.records.end(),
                           [&](const engine::LayerRecord& record) { return record.id == id; });
      });
  // The null test must stay first: it guards both the group lookup in at_root and the read of the
  // controller's body. Comparing that body with the base tells whether the controller itself was
  // changed since the draft was made.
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
                   {"parameters", adjustments::levels_parameters_for_panel(draft)},
                   {"scope", draft.target_layer_ids ? "targets" : "affect_below"}};
  // The ids are sent only with the "targets" scope. A bound draft without layers sends an empty
  // array, which keeps it distinct from an unbound one.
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
  // Works on a copy of the stored draft; edits survive the frame only through the write back at
  // the end.
  if (const auto* kept = ui::find_widget_state<AdjustmentDraft>(draft_id)) {
    draft = *kept;
  } else {
    draft = AdjustmentDraft{*controller, *controller, {}, session.revision};
  }
  // Taken before the controls are drawn because it decides whether they are enabled.
  const bool stale = !engine::adjustment_body_eq(draft.draft.body, draft.base.body) && draft.revision != session.revision;

  ImGui::PushID("adjustment-inspector");
  ImGui::PushID(static_cast<int>(controller_id));
  show_painting_layer_header(app, tr("Adjustment Properties"));
  // Leaves without forgetting the stored draft, so earlier edits are there again when this
  // controller is next inspected. Both pushed ids have to be popped on this path too.
  if (ui::fitted_small_button(tr("Inspect Painting Layer"))) {
    remember_active_adjustment_in_layers_panel(identity, false, 0);
    ImGui::PopID();
    ImGui::PopID();
    return false;
  }
  // A snapshot that shows whether the controls changed anything in this frame; if they did, the
  // error kept from an earlier attempt is cleared below.
  const engine::AdjustmentBody before = draft.draft.body;
  // The controller's properties scroll, so that its status, its actions and
  // the rows below keep their room.
  const configuration::Appearance& look = app.settings.ui;
  // Below it: seven control heights and a section's spacing until the
  // frame has measured what is drawn there.
  const float available = app.layers_panel.properties_budget - ImGui::GetCursorPosY();
  const float tail = app.layers_panel.controller_tail > 0 ? app.layers_panel.controller_tail
                                                          : 7 * look.control_height + look.section_spacing;
  // With a control height of 20 and a section spacing of 8, the unmeasured tail is 148. If 400 is
  // available the properties get 252; if only 180 is, the remaining 32 is raised to the floor of
  // 60.
  const float properties_height = std::max(3 * look.control_height, available - tail);
  const std::string area = "adjustment-properties-" + std::to_string(identity);
  ui::begin_bounded_scroll_area(area.c_str(), properties_height);
  const std::optional<std::string> invalid = show_controller_properties(app, draft, stale);
  if (ui::end_bounded_scroll_area(area.c_str())) request_layers_panel_frame(app);
  app.layers_panel.controller_tail_start = ImGui::GetCursorPosY();
  if (!engine::adjustment_body_eq(before, draft.draft.body)) draft.error.clear();
  const bool dirty = !engine::adjustment_body_eq(draft.draft.body, draft.base.body);

  const DraftNotice notice = adjustment_draft_notice(draft, document, session.revision);
  const bool artwork_changed = notice == DraftNotice::artwork_changed;
  // At most one of these messages shows, and a notice about a changed document takes precedence
  // over a validation fault.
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
  // The action row gets pointers into the local draft and to `close`, so what it changes there is
  // seen by the code below. That is why the decision to keep or drop the draft comes after it.
  adjustments::DraftActionInputs actions;
  actions.draft_dirty = dirty;
  actions.draft = &draft.draft.body;
  actions.base_revision = &draft.revision;
  actions.apply_error = &draft.error;
  actions.stale = stale;
  actions.validation_error = &invalid;
  actions.app = &app;
  actions.discard_request = &close;
  actions.adjustment_id = controller_id;
  actions.pending = &requests;
  actions.artwork_changed = artwork_changed;
  adjustments::show_adjustment_draft_actions(actions);

  if (begin_menu_button_popup(tr("Adjustment Actions"), "adjustment-actions")) {
    adjustments::ControllerMenuInputs menu;
    // The menu gets the layers bound in the document, not those of the draft.
    menu.bound_layers = &controller->body.target_layer_ids;
    menu.draft_dirty = dirty;
    menu.pending = &requests;
    menu.document = &document;
    menu.adjustment_id = controller_id;
    adjustments::show_adjustment_controller_menu(menu);
    ImGui::EndPopup();
  }
  ImGui::PopID();
  ImGui::PopID();

  // A discard request drops the draft even when it is dirty. A clean draft with an error is kept,
  // or its message would be gone in the next frame. The shared preview is removed together with
  // the draft.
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
