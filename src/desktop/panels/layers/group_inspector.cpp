/*
 * Draws the properties of one group and turns the edits of a frame into requests on the caller's
 * queue. show_group_inspector looks the group up by id, and its helpers add changed properties to
 * one shared JSON object, which ends as a single "group.set" when there is something in it. Name
 * and opacity edits live across frames as drafts in widget memory, keyed by document identity and
 * group id; run_group_action forgets or restamps them after a successful action. A stale draft
 * sends nothing until it is reloaded or reset.
 */
#include "desktop/panels/layers/group_inspector.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/group_actions.h"
#include "desktop/panels/layers/group_opacity.h"
#include "desktop/panels/layers/group_operations.h"
#include "desktop/panels/layers/layer_inspector.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/panels/panel_blend_modes.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/graph/blend_mode.h"
#include "i18n/tr.h"
#include "ui/widgets/blend_mode_picker.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Rounds to the nearest 1/32, so 6.4 becomes 205 / 32 = 6.40625.
float rounded_space(float value) { return std::round(value * 32) / 32; }

void warning_line(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void weak_wrapped(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

// The name field; true while its draft is stale.
bool show_group_name(App& app, const QueryGroup& group, json::Value& properties) {
  const engine::Document& document = app.session().document;
  const std::uint64_t generation = document.compositing.generation;
  const ImGuiID draft_id = document_widget_id("group-name", document.identity, group.id);
  const GroupNameDraft* draft = ui::find_widget_state<GroupNameDraft>(draft_id);
  std::string text = draft != nullptr ? draft->text : group.name;
  // Any difference of generation counts: a draft begun at 7 is stale once the document is at 8. A
  // stale draft still shows the typed text, not the new name.
  const bool stale = draft != nullptr && draft->generation != generation;
  show_name_field(app, draft_id, "##group-name", tr("Group Name"), text);
  cut_to_name_field_length(text);
  const bool focused = ImGui::IsItemActive();
  const bool lost = ImGui::IsItemDeactivated();
  if (ImGui::IsItemEdited()) {
    // Later edits keep the generation of the first one. Stamping the current one here would make a
    // stale draft look fresh after the next key press and let it overwrite the outside change.
    const std::uint64_t kept = draft != nullptr ? draft->generation : generation;
    ui::widget_state<GroupNameDraft>(draft_id) = GroupNameDraft{text, kept};
  }
  // Escape has to be tested before the commit below. The text input can give up focus on the same
  // key, so `lost` is tested as well; otherwise the cancelled text would be sent as the new name.
  if ((focused || lost) && key_pressed_this_frame(app.frame, ui::Key::Escape)) {
    ImGui::ClearActiveID();
    ui::forget_widget_state(draft_id);
  } else if (lost && !stale) {
    // A blank or unchanged name is not sent. The draft is not dropped here: run_group_action does
    // that once a request carrying a name has succeeded.
    if (text != group.name && !is_blank_text(text)) properties["name"] = text;
  }
  if (stale) {
    warning_line(tr("Group changed externally. Reload its name before applying."));
    if (ImGui::Button(tr("Reload Group Name"))) ui::forget_widget_state(draft_id);
  }
  ImGui::Dummy(ImVec2(0, rounded_space(app.settings.ui.item_spacing)));
  return stale;
}

// The opacity row and its draft; the opacity to send, if any.
void show_group_opacity(App& app, const QueryGroup& group, json::Value& properties,
                        std::optional<std::uint64_t>& expected_revision) {
  const application::PaintingSession& session = app.session();
  const ImGuiID draft_id = document_widget_id("group-opacity", session.document.identity, group.id);
  std::optional<GroupOpacityDraft> draft;
  if (const auto* kept = ui::find_widget_state<GroupOpacityDraft>(draft_id)) draft = *kept;
  // A draft holds only for the exact revision and generation it was stamped with. On a mismatch
  // the row is not drawn at all, so no control can write to the draft before it is reset.
  if (draft && group_opacity_draft_stale(*draft, session.revision, session.document.compositing.generation)) {
    warning_line(tr("Group changed during the opacity adjustment. Reset the draft to continue."));
    if (ImGui::Button(tr("Reset Opacity Draft"))) ui::forget_widget_state(draft_id);
    return;
  }
  float value = draft ? draft->opacity : group.opacity;
  ui::ControlResponse slider;
  ui::ControlResponse field;
  const ui::SliderRowLayout layout =
      ui::slider_row_layout(ImGui::GetContentRegionAvail().x, app.settings.ui.item_spacing);
  ui::draw_group_opacity_row(layout, value, slider, field);
  const bool any_down = ImGui::IsAnyMouseDown();
  GroupOpacityFrame frame;
  frame.engaged = slider.active || field.active || (any_down && (slider.hovered || field.hovered));
  frame.changed = slider.changed || field.changed;
  frame.drag_stopped = slider.released || field.released;
  frame.pointer_down = any_down;
  frame.value = value;
  frame.group_opacity = group.opacity;
  frame.revision = session.revision;
  frame.generation = session.document.compositing.generation;
  const GroupOpacityStep step = step_group_opacity(draft, frame);
  if (step.draft) {
    ui::widget_state<GroupOpacityDraft>(draft_id) = *step.draft;
  } else if (draft) {
    ui::forget_widget_state(draft_id);
  }
  if (step.send) {
    properties["opacity"] = opacity_value(*step.send);
    // The draft stays stored in the applied state, so later frames do not send it again.
    // run_group_action drops it when the "group.set" succeeds.
    expected_revision = step.draft ? step.draft->revision : session.revision;
  }
}

}  // namespace

void show_painting_layer_header(App& app, const char* title) {
  const engine::Document& document = app.session().document;
  ImGui::PushFont(strong_font_id(app, app.settings.ui.font_size));
  ui::fitted_text(title);
  ImGui::PopFont();
  ui::fitted_text(painting_layer_line(document));
}

bool show_group_inspector(App& app, std::vector<Action>& requests, std::uint64_t group_id) {
  application::PaintingSession& session = app.session();
  const std::uint64_t identity = session.document.identity;
  // The default filter is inactive, so the panel's search cannot hide the group and make it look
  // deleted.
  auto query = group_query(session, LayerFilter{});
  if (!query.ok()) {
    ImGui::TextColored(ImVec4(0.9f, 0.35f, 0.35f, 1.0f), "%s", tr(query.error()).c_str());
    return false;
  }
  // `group` below refers into this result, so the local copy has to live until the function ends.
  const SharedGroupQuery result = *query;
  const auto found = std::find_if(result->groups.begin(), result->groups.end(),
                                  [&](const QueryGroup& group) { return group.id == group_id; });
  if (found == result->groups.end()) {
    // The active group no longer exists. Clearing it and returning true lets the layer inspector
    // take over in the same frame.
    remember_active_group_in_layers_panel(identity, false, 0);
    return true;
  }
  const QueryGroup& group = *found;
  // Taken before any widget runs, so that "group.set" can go in front of what the buttons and the
  // menu add. With 2 requests queued on entry and one from the menu, the property change lands at
  // index 2 and the menu's request moves to 3.
  const std::size_t queue_position = requests.size();
  ImGui::PushID("group-inspector");
  ImGui::PushID(static_cast<int>(group.id));
  show_painting_layer_header(app, tr("Group Properties"));
  if (ui::fitted_small_button(tr("Inspect Painting Layer"))) {
    remember_active_group_in_layers_panel(identity, false, 0);
    ImGui::PopID();
    ImGui::PopID();
    return true;
  }
  // `group_id` is in there from the start, so the object has one member when nothing was edited.
  json::Value properties{{"group_id", group.id}};
  std::optional<std::uint64_t> expected_revision;
  const bool stale_name = show_group_name(app, group, properties);

  // A stale name blocks the rest of the properties. The reload button was drawn before this line
  // and stays clickable, which is the way out.
  ImGui::BeginDisabled(stale_name);
  bool visible = group.visible;
  if (ui::fitted_check_box(tr("Visible"), &visible)) properties["visible"] = visible;
  show_group_opacity(app, group, properties, expected_revision);

  const bool pass_through = group.compositing == engine::GroupCompositing::kPassThrough;
  ui::fitted_text(tr("Group Compositing").c_str());
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##group-compositing", pass_through ? tr("Pass Through").c_str() : tr("Isolated").c_str())) {
    if (ImGui::Selectable(tr("Isolated"), !pass_through)) {
      properties["compositing"] = "isolated";
      // The opacity row may have set a revision in this same frame. Dropping it makes
      // run_group_action use the current revision for the combined request.
      expected_revision.reset();
    }
    ImGui::BeginDisabled(!result->pass_through_available);
    if (ImGui::Selectable(tr("Pass Through"), pass_through)) {
      properties["compositing"] = "pass_through";
      expected_revision.reset();
    }
    ImGui::EndDisabled();
    // A disabled item reports no hover without this flag, and the tooltip is for the disabled case
    // alone.
    if (!result->pass_through_available && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", tr("Pass Through requires a compatible compositor.").c_str());
    ImGui::EndCombo();
  }
  ui::fitted_text(tr("Group Blend Mode").c_str());
  ImGui::BeginDisabled(pass_through);
  ui::BlendModePicker picker;
  picker.current = group.blend_mode;
  picker.supported = supported_blend_mode_mask(session.document);
  picker.width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  if (const auto chosen = ui::blend_mode_picker("group-mode", group.id, picker))
    properties["blend_mode"] = std::string(engine::blend_mode_name(*chosen));
  ImGui::EndDisabled();
  if (pass_through && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", tr("Pass Through uses child blend modes. The isolated group blend mode is retained.").c_str());
  ImGui::EndDisabled();
  weak_wrapped(pass_through ? tr("Children blend into the parent backdrop; group opacity controls the combined change.")
                            : tr("Children composite together before group opacity and blending."));

  // Short of room, "Group Actions" goes on the next line whole.
  const auto select_text = tr("Select Group Layers");
  const auto actions_text = tr("Group Actions");
  const TextButtonFlow row({select_text.c_str(), actions_text.c_str()});
  ImGui::BeginDisabled(group.layer_ids.empty());
  if (row.button(0, "##select-group-layers"))
    requests.push_back(new_action_request("group.select_layers", json::Value{{"group_id", group.id}}));
  ImGui::EndDisabled();
  if (begin_popup_below_last_item(row.button(1, "##group-actions"), "group-actions")) {
    GroupActionFacts facts;
    facts.contact_idle = session.contact.idle();
    facts.liquify_registered = session.registry != nullptr && session.registry->find_action("canvas.liquify.open") != nullptr;
    for (const MenuEntryModel& entry : group_actions_menu(session.document, group, facts)) {
      if (auto request = draw_menu_entry(entry, app.settings.ui.font_size)) requests.push_back(std::move(*request));
      // The submenu is no entry of the model. It is placed right behind the entry with this
      // untranslated label, so renaming that entry in the model would make the submenu vanish.
      if (entry.label == "New Layer in Group" && ImGui::BeginMenu(tr("Move to Group"))) {
        const std::vector<MenuEntryModel> moves = move_to_group_entries(result->groups, result->roots.size(), group.id);
        for (std::size_t i = 0; i < moves.size(); ++i) {
          // Were two paths equal, their items would share one ImGui ID; the index keeps them
          // apart.
          ImGui::PushID(static_cast<int>(i));
          // Group paths are names, shown as typed; only "Root Stack" is a key.
          const std::string label = i == 0 ? std::string(tr(moves[i].label).c_str()) : moves[i].label;
          if (ImGui::MenuItem(label.c_str(), nullptr, false, moves[i].enabled) && moves[i].request)
            requests.push_back(*moves[i].request);
          ImGui::PopID();
        }
        ImGui::EndMenu();
      }
    }
    ImGui::EndPopup();
  }
  ImGui::PopID();
  ImGui::PopID();

  // Edits that fall in one frame, say a name and an opacity, go out together under one expected
  // revision; when it is unset, run_group_action fills in the current one.
  if (properties.size() > 1) {
    Action request = new_action_request("group.set", std::move(properties));
    request.expected_revision = expected_revision;
    requests.insert(requests.begin() + static_cast<std::ptrdiff_t>(queue_position), std::move(request));
  }
  ImGui::Dummy(ImVec2(0, rounded_space(app.settings.ui.section_spacing)));
  return false;
}

}  // namespace tavelu::desktop
