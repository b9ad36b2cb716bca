#include "desktop/panels/layers/toolbar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_widgets.h"
#include "desktop/panels/adjustments/creation_menu.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/context_menu.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/requests/desktop_command_value.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "engine/native_backend.h"
#include "i18n/tr.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr std::uint32_t new_layer_command = 42;
constexpr std::uint32_t clear_layer_command = 43;
constexpr std::uint64_t raster_layer_limit = 16;

bool registered(const App& app, std::string_view action) {
  const application::SessionRegistry* registry = app.session().registry;
  return registry != nullptr && registry->find_action(action) != nullptr;
}

json::Value item_value(const char* kind, std::uint64_t id) { return json::Value{{"kind", kind}, {"id", id}}; }

// The parent of a layer in the group tree; 0 for the root.
std::uint64_t parent_of(const engine::Document& document, std::uint64_t id) {
  if (!document.layers.groups) return 0;
  const engine::GroupTree& tree = *document.layers.groups;
  const engine::GroupItem item{id, engine::GroupItemKind::kLayer};
  if (std::find(tree.roots.begin(), tree.roots.end(), item) != tree.roots.end()) return 0;
  for (const engine::Group& group : tree.groups)
    if (std::find(group.children.begin(), group.children.end(), item) != group.children.end()) return group.id;
  return 0;
}

bool groups_available(const engine::Document& document) {
  const engine::NativeBackend* backend = document.compositing.backend.get();
  return document.compositing.graph.linked && backend != nullptr && backend->supports_transparent_sources();
}

bool adjustments_supported(const engine::Document& document) {
  const engine::NativeBackend* backend = document.compositing.backend.get();
  return backend != nullptr && backend->supports_backdrop_mixing();
}

// A square button with a glyph of the icon font; selected draws it
// highlighted and framed.
bool icon_button(const char* id, std::uint32_t glyph, float side, bool selected, float icon_size) {
  if (selected) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  }
  const bool clicked = ImGui::Button(id, ImVec2(side, side));
  if (selected) {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
  }
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  paint_icon_glyph(*ImGui::GetWindowDrawList(), ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), glyph,
                   ui::widget_style().icons, icon_size, ImGui::GetColorU32(ImGuiCol_Text));
  return clicked;
}

bool command_icon_button(App& app, const char* id, std::uint32_t glyph, std::uint32_t command, const char* title) {
  const configuration::Appearance& look = app.settings.ui;
  const bool clicked = icon_button(id, glyph, look.control_height, false, look.icon_size);
  if (ImGui::IsItemHovered()) command_tooltip(app.settings.keybindings, keymap_row_of_code(command), title);
  return clicked;
}

void toggle_popup(const char* popup) {
  if (ImGui::IsPopupOpen(popup))
    ImGui::CloseCurrentPopup();
  else
    ImGui::OpenPopup(popup);
}

void show_layer_groups_menu_button(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  const bool available = groups_available(document);
  const bool shares_parent = selection_shares_parent(document);
  float side = look.icon_size + 1.5f * look.panel_padding;
  side = std::isnan(side) ? look.control_height : std::max(look.control_height, side);
  const char* popup = "##layer-groups-menu";
  if (icon_button("##layer-groups", 0xE53B, side, inputs.active_group.has_value(), look.icon_size)) toggle_popup(popup);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", static_cast<const char*>(tr("Layer Groups")));
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y), ImGuiCond_Appearing);
  if (!ImGui::BeginPopup(popup)) return;
  const auto entry = [&](const char* label, bool enabled, Action request) {
    if (ImGui::MenuItem(tr(label), nullptr, false, enabled)) {
      pending.push_back(std::move(request));
      ImGui::CloseCurrentPopup();
    }
  };
  entry(tr_key("Group Selected Layers"), available && shares_parent,
        new_action_request("group.create_selected", json::Value::object()));
  entry(tr_key("New Empty Group"), available,
        new_action_request("group.create", json::Value{{"members", json::Value::array()},
                                                       {"parent_id", inputs.active_group.value_or(0)}}));
  if (inputs.active_group) {
    const std::uint64_t group = *inputs.active_group;
    json::Value members = json::Value::array();
    members.push_back(item_value("group", group));
    entry(tr_key("Wrap in New Group"), true, new_action_request("group.create", json::Value{{"members", std::move(members)}}));
    if (ImGui::MenuItem(tr("Move Selected Layers Here"))) {
      const std::vector<std::uint64_t> ids = engine::collect_selected_layer_ids(app.session().document);
      json::Value items = json::Value::array();
      for (std::uint64_t id : ids) items.push_back(item_value("layer", id));
      auto query = group_query(app.session(), LayerFilter{});
      if (query.ok()) {
        pending.push_back(new_action_request(
            "group.move", json::Value{{"items", std::move(items)},
                                      {"parent_id", group},
                                      {"index", move_here_index(**query, group, ids)}}));
      } else {
        // Said where the user looks; nothing queued.
        app.status_text = query.error();
      }
      ImGui::CloseCurrentPopup();
    }
  }
  if (!available) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(tr("Groups require linked layer filters."));
    ImGui::PopStyleColor();
  }
  ImGui::EndPopup();
}

void show_new_adjustment_button(App& app, std::vector<Action>& pending) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  const bool supported = adjustments_supported(document);
  const auto translated = tr("New Adjustment");
  const char* label = translated;
  const float text = ImGui::GetFont()->CalcTextSizeA(look.font_size, FLT_MAX, 0.0f, label).x;
  float width = std::max(text + 2 * ImGui::GetStyle().FramePadding.x, look.control_height);
  width = std::max(std::min(width, ImGui::GetContentRegionAvail().x), 1.0f);
  const ImGuiID popup = document_widget_id("new-adjustment", document.identity);
  ImGui::BeginDisabled(!supported);
  const bool clicked = ImGui::Button(label, ImVec2(width, look.control_height));
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", supported ? label
                                      : static_cast<const char*>(tr("Adjustment layers require a compatible compositor.")));
  if (clicked && supported) {
    if (ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None))
      ImGui::ClosePopupToLevel(GImGui->BeginPopupStack.Size, true);
    else
      ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
  }
  // The menu's own memory, apart from the layer menu's submenu of the same
  // name: it is dropped whenever this popup is closed.
  const ImGuiID state_key = ImHashStr("creation-menu", 0, popup);
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y), ImGuiCond_Appearing);
  if (ImGui::BeginPopupEx(popup, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                     ImGuiWindowFlags_NoSavedSettings)) {
    adjustments::show_adjustment_creation_menu(app, state_key, pending);
    ImGui::EndPopup();
  } else {
    ui::forget_widget_state(state_key);
  }
}

void show_layer_actions_button(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const char* popup = "##layer-actions-menu";
  ImGui::BeginDisabled(inputs.group_or_adjustment_active);
  if (ImGui::Button("\u00B7\u00B7\u00B7##layer-actions")) toggle_popup(popup);
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", static_cast<const char*>(tr("Layer Actions")));
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y), ImGuiCond_Appearing);
  if (!ImGui::BeginPopup(popup)) return;
  const engine::Document& document = app.session().document;
  if (document.layers.active < document.layers.records.size())
    if (auto request = show_layer_context_menu(app, document.layers.active)) pending.push_back(std::move(*request));
  ImGui::EndPopup();
}

}  // namespace

LayersToolbarInputs layers_toolbar_inputs(const App& app) {
  const engine::Document& document = app.session().document;
  const LayersPanelActiveItem item = read_layers_panel_item(document.identity);
  LayersToolbarInputs inputs;
  if (item.kind == ActiveItemKind::group) inputs.active_group = item.id;
  inputs.group_or_adjustment_active = item.kind != ActiveItemKind::none;
  inputs.selected_layer_ids = engine::collect_selected_layer_ids(document);
  return inputs;
}

bool clear_layer_enabled(const engine::Document& document, const LayersToolbarInputs& inputs) {
  if (inputs.group_or_adjustment_active) return false;
  for (const engine::LayerRecord& record : document.layers.records) {
    if (std::find(inputs.selected_layer_ids.begin(), inputs.selected_layer_ids.end(), record.id) ==
        inputs.selected_layer_ids.end())
      continue;
    if (record.pixel_locked || record.alpha_locked) return false;
  }
  return true;
}

bool selection_shares_parent(const engine::Document& document) {
  const std::vector<std::uint64_t> ids = engine::collect_selected_layer_ids(document);
  if (ids.empty()) return true;
  const std::uint64_t first = parent_of(document, ids.front());
  return std::all_of(ids.begin(), ids.end(), [&](std::uint64_t id) { return parent_of(document, id) == first; });
}

std::uint64_t move_here_index(const GroupQueryResult& query, std::uint64_t group,
                              std::span<const std::uint64_t> selected_ids) {
  for (const QueryGroup& entry : query.groups) {
    if (entry.id != group) continue;
    std::uint64_t staying = 0;
    for (const QueryEntry& child : entry.children) {
      const bool moving = child.kind == "layer" &&
                          std::find(selected_ids.begin(), selected_ids.end(), child.id) != selected_ids.end();
      if (!moving) ++staying;
    }
    return staying;
  }
  return 0;
}

std::string raster_layer_count_text(const engine::Document& document) {
  return std::to_string(document.layers.records.size()) + " / " + std::to_string(raster_layer_limit);
}

void show_layers_toolbar(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const engine::Document& document = app.session().document;
  ImGui::PushID("layers-toolbar");
  if (command_icon_button(app, "##new-layer", 0xE145, new_layer_command, tr_key("New Layer"))) {
    if (inputs.active_group)
      pending.push_back(new_action_request("layer.add", json::Value{{"parent_id", *inputs.active_group}}));
    else
      app.commands.queued.push_back(named_command(CommandVariant::new_layer));
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(!clear_layer_enabled(document, inputs));
  if (command_icon_button(app, "##clear-layer", 0xE14A, clear_layer_command, tr_key("Clear Current Layer…"))) {
    if (inputs.selected_layer_ids.size() < 2)
      app.commands.queued.push_back(ui_command(clear_layer_command));
    else
      pending.push_back(build_layer_batch_request("layer.clear", inputs.selected_layer_ids, json::Value::object()));
  }
  ImGui::EndDisabled();
  ImGui::SameLine();
  show_layer_groups_menu_button(app, inputs, pending);
  if (registered(app, "adjustment.create")) {
    ImGui::SameLine();
    show_new_adjustment_button(app, pending);
  }
  if (!inputs.group_or_adjustment_active && registered(app, "layer.arrange")) {
    ImGui::SameLine();
    show_arrange_button(app, pending);
  }
  ImGui::SameLine();
  show_layer_actions_button(app, inputs, pending);
  ImGui::SameLine();
  const std::string count = raster_layer_count_text(document);
  const auto translated = tr(count);
  const char* shown = translated;
  const float width = ImGui::CalcTextSize(shown).x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - width));
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("%s", shown);
  ImGui::PopID();
}

}  // namespace tavelu::desktop
