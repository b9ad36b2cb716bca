/*
 * Measures the row's items, breaks them into lines and draws them, turning clicks into queued
 * work. `show_layers_toolbar` first builds a list of widths, `flow_toolbar` decides where lines
 * start, and the drawing then walks that list in the same order, so an item added to one half has
 * to be added to the other. The state behind the buttons comes from one `LayersToolbarInputs`
 * snapshot plus direct reads of the session's document. Requests for the panel go to `pending`,
 * desktop commands to `app.commands.queued`, and popup entries are built only while their popup is
 * open.
 */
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
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/layers/shared_entries.h"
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

// Both codes find the keymap row for the tooltip. The clear code is also the command queued for a
// single layer, while New Layer queues a named command instead.
constexpr std::uint32_t new_layer_command = 42;
constexpr std::uint32_t clear_layer_command = 43;
// Used here only as the second number of the count text; no button in this row is disabled by it.
constexpr std::uint64_t raster_layer_limit = 16;

// A session without a registry counts as having no actions, so the buttons that depend on one are
// left out of the row rather than shown disabled.
bool registered(const App& app, std::string_view action) {
  const application::SessionRegistry* registry = app.session().registry;
  return registry != nullptr && registry->find_action(action) != nullptr;
}

json::Value item_value(const char* kind, std::uint64_t id) { return json::Value{{"kind", kind}, {"id", id}}; }

// The parent of a layer in the group tree; 0 for the root.
std::uint64_t parent_of(const engine::Document& document, std::uint64_t id) {
  // Without a group tree all layers sit at the root, so they share parent 0.
  if (!document.layers.groups) return 0;
  const engine::GroupTree& tree = *document.layers.groups;
  // The kind is part of the searched item because groups and layers stand side by side in the same
  // lists.
  const engine::GroupItem item{id, engine::GroupItemKind::kLayer};
  if (std::find(tree.roots.begin(), tree.roots.end(), item) != tree.roots.end()) return 0;
  // The lists hold direct children, so a layer in a nested group yields the inner group, not the
  // outer one.
  for (const engine::Group& group : tree.groups)
    if (std::find(group.children.begin(), group.children.end(), item) != group.children.end()) return group.id;
  // A layer found nowhere in the tree is treated as a root layer, the same answer as a real root
  // entry.
  return 0;
}

// Gates the two creating entries of the groups menu. The null test has to stay ahead of the
// backend call.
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
  // `selected` does not change during the call, so both tests of it agree and each push meets its
  // pop, in reverse order.
  if (selected) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  }
  const bool clicked = ImGui::Button(id, ImVec2(side, side));
  if (selected) {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
  }
  // Reads the rectangle of the last submitted item, so nothing may be submitted between the button
  // and these calls. The glyph is centred on it: edges at 10 and 34 give 22.
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  // `GetColorU32` applies the current style alpha, so inside `BeginDisabled` the glyph fades
  // together with its button.
  paint_icon_glyph(*ImGui::GetWindowDrawList(), ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), glyph,
                   ui::widget_style().icons, icon_size, ImGui::GetColorU32(ImGuiCol_Text));
  return clicked;
}

bool command_icon_button(App& app, const char* id, std::uint32_t glyph, std::uint32_t command, const char* title) {
  const configuration::Appearance& look = app.settings.ui;
  const bool clicked = icon_button(id, glyph, look.control_height, false, look.icon_size);
  // The glyph went straight to the draw list and added no item, so the hover test still refers to
  // the button. It also answers for a disabled one, which keeps the shortcut readable then.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    command_tooltip(app.settings.keybindings, keymap_row_of_code(command), title);
  return clicked;
}

void show_layer_groups_menu_button(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  const bool available = groups_available(document);
  const bool shares_parent = selection_shares_parent(document);
  // The same formula as `groups_side` in `show_layers_toolbar`; the two must change together or
  // the flow reserves the wrong width. An icon of 16 with padding 8 gives 28, which wins over a
  // control height of 24; NaN falls back to the control height.
  float side = look.icon_size + 1.5f * look.panel_padding;
  side = std::isnan(side) ? look.control_height : std::max(look.control_height, side);
  const char* popup = "##layer-groups-menu";
  const bool clicked = icon_button("##layer-groups", 0xE53B, side, inputs.active_group.has_value(), look.icon_size);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", static_cast<const char*>(tr("Layer Groups")));
  // A closed popup returns without `EndPopup`. Past this point each path has to reach the
  // `EndPopup` at the bottom, so no early return belongs in between.
  if (!begin_popup_below_last_item(clicked, popup)) return;
  // The request is an argument, so it is built on each frame the popup is open and queued only on
  // a click. That suits cheap requests; costly ones should be built after the click.
  const auto entry = [&](const char* label, bool enabled, Action request) {
    if (ImGui::MenuItem(tr(label), nullptr, false, enabled)) {
      pending.push_back(std::move(request));
      ImGui::CloseCurrentPopup();
    }
  };
  entry(tr_key("Group Selected Layers"), available && shares_parent,
        new_action_request("group.create_selected", json::Value::object()));
  // With no active group the parent is 0, the same value `parent_of` uses for the root.
  entry(tr_key("New Empty Group"), available,
        new_action_request("group.create", json::Value{{"members", json::Value::array()},
                                                       {"parent_id", inputs.active_group.value_or(0)}}));
  if (inputs.active_group) {
    const std::uint64_t group = *inputs.active_group;
    json::Value members = json::Value::array();
    members.push_back(item_value("group", group));
    entry(tr_key("Wrap in New Group"), true, new_action_request("group.create", json::Value{{"members", std::move(members)}}));
    // Written out instead of going through `entry`, because the group query and the index are
    // worked out only once the entry is clicked.
    if (ImGui::MenuItem(tr("Move Selected Layers Here"))) {
      const std::vector<std::uint64_t> ids = engine::collect_selected_layer_ids(app.session().document);
      json::Value items = layer_entries_json(ids);
      auto query = group_query(app.session(), LayerFilter{});
      if (query.ok()) {
        // The items and the index come from the same `ids`, so the index counts exactly the
        // children that are not being moved.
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

// Measured at the configured font size with no width limit or wrapping, plus padding on both
// sides: a text of 90 with padding 6 gives 102. Never narrower than the control height.
float new_adjustment_width(const configuration::Appearance& look) {
  const float text = ImGui::GetFont()->CalcTextSizeA(look.font_size, FLT_MAX, 0.0f, tr("New Adjustment")).x;
  return std::max(text + 2 * ImGui::GetStyle().FramePadding.x, look.control_height);
}

void show_new_adjustment_button(App& app, std::vector<Action>& pending, float width) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  const bool supported = adjustments_supported(document);
  const auto translated = tr("New Adjustment");
  const char* label = translated;
  // The flow's width is cut to what is left on the line and kept at 1 or more: 120 wanted with 80
  // left gives 80, and nothing left gives 1.
  width = std::max(std::min(width, ImGui::GetContentRegionAvail().x), 1.0f);
  // The document's identity is part of the popup id, and the menu's state key is seeded with that
  // id, so both belong to one document.
  const ImGuiID popup = document_widget_id("new-adjustment", document.identity);
  // Only the button is disabled; the tooltip below still appears and then gives the reason instead
  // of the label.
  ImGui::BeginDisabled(!supported);
  const bool clicked = toolbar_text_button("##new-adjustment", label, width, look.control_height);
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", supported ? label
                                      : static_cast<const char*>(tr("Adjustment layers require a compatible compositor.")));
  // The menu's own memory, apart from the layer menu's submenu of the same
  // name: it is dropped whenever this popup is closed.
  const ImGuiID state_key = ImHashStr("creation-menu", 0, popup);
  if (begin_popup_below_last_item(clicked && supported, popup)) {
    adjustments::show_adjustment_creation_menu(app, state_key, pending);
    ImGui::EndPopup();
  } else {
    ui::forget_widget_state(state_key);
  }
}

// The three dots are what is drawn; the part from `##` on only feeds the widget id, so measuring
// has to leave it out.
constexpr const char* layer_actions_label = "\u00B7\u00B7\u00B7##layer-actions";

void show_layer_actions_button(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const char* popup = "##layer-actions-menu";
  ImGui::BeginDisabled(inputs.group_or_adjustment_active);
  const bool clicked = ImGui::Button(layer_actions_label, ImVec2(0, app.settings.ui.control_height));
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", static_cast<const char*>(tr("Layer Actions")));
  if (!begin_popup_below_last_item(clicked, popup)) return;
  const engine::Document& document = app.session().document;
  // The active index may point at no record, for example when there are none; the popup then stays
  // empty instead of reading out of range.
  if (document.layers.active < document.layers.records.size())
    if (auto request = show_layer_context_menu(app, document.layers.active)) pending.push_back(std::move(*request));
  ImGui::EndPopup();
}

}  // namespace

LayersToolbarInputs layers_toolbar_inputs(const App& app) {
  const engine::Document& document = app.session().document;
  const LayersPanelActiveItem item = read_layers_panel_item(document.identity);
  LayersToolbarInputs inputs;
  // Only a group fills `active_group`, while the flag below is set for other active items too. An
  // active adjustment thus gives a true flag with no group.
  if (item.kind == ActiveItemKind::group) inputs.active_group = item.id;
  inputs.group_or_adjustment_active = item.kind != ActiveItemKind::none;
  inputs.selected_layer_ids = engine::collect_selected_layer_ids(document);
  return inputs;
}

// Locks count only on selected layers: with 3 and 5 selected, a lock on 5 disables clearing and a
// lock on 4 does not. An empty selection leaves it enabled.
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

// Compares each parent with that of the first id: parents 7, 7, 0 give false. It searches the tree
// once or more per selected layer, and the groups button calls it even while its menu is closed.
bool selection_shares_parent(const engine::Document& document) {
  const std::vector<std::uint64_t> ids = engine::collect_selected_layer_ids(document);
  if (ids.empty()) return true;
  const std::uint64_t first = parent_of(document, ids.front());
  return std::all_of(ids.begin(), ids.end(), [&](std::uint64_t id) { return parent_of(document, id) == first; });
}

// With children A, B, C, D and layers B and D selected, A and C stay and the index is 2. The kind
// is checked as well as the id, so a child group stays even if its id equals a selected layer's.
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
  // A group that the query does not list gives index 0.
  return 0;
}

std::string raster_layer_count_text(const engine::Document& document) {
  return std::to_string(document.layers.records.size()) + " / " + std::to_string(raster_layer_limit);
}

ToolbarFlow flow_toolbar(std::span<const float> widths, float count_width, float row_width, float gap) {
  // The count joins the flow as a last item so that the same line breaking decides whether it
  // still fits.
  std::vector<float> with_count(widths.begin(), widths.end());
  with_count.push_back(count_width);
  RowFlow all = flow_row(with_count, row_width, gap);
  ToolbarFlow flow;
  // Has to be read before the entry is popped. With no other items the count is on the first line
  // anyway, so that is not reported as a break.
  flow.count_starts_line = all.starts_line.back() && !widths.empty();
  // Both lists lose the count's entry, leaving `items` with one entry per given width, which
  // `place` relies on.
  all.starts_line.pop_back();
  all.widths.pop_back();
  flow.items = std::move(all);
  return flow;
}

void show_layers_toolbar(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending) {
  const engine::Document& document = app.session().document;
  const configuration::Appearance& look = app.settings.ui;
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The left edge and the width are taken before anything is drawn, since each item moves the
  // cursor; the count is aligned against them at the end.
  const float row_left = ImGui::GetCursorPosX();
  const float row_width = ImGui::GetContentRegionAvail().x;
  ImGui::PushID("layers-toolbar");

  const std::string count = raster_layer_count_text(document);
  const auto translated = tr(count);
  const char* shown = translated;
  const float count_width = ImGui::CalcTextSize(shown).x;
  float groups_side = look.icon_size + 1.5f * look.panel_padding;
  groups_side = std::isnan(groups_side) ? look.control_height : std::max(look.control_height, groups_side);
  // These two flags decide both whether a width is pushed and whether the button is drawn. Testing
  // anew at drawing time could shift the widths that later items receive.
  const bool adjustment = registered(app, "adjustment.create");
  const bool arrange = !inputs.group_or_adjustment_active && registered(app, "layer.arrange");
  // The items in their order; the text buttons as wide as their texts.
  std::vector<float> widths = {look.control_height, look.control_height, groups_side};
  if (adjustment) widths.push_back(new_adjustment_width(look));
  if (arrange) widths.push_back(toolbar_text_button_width(tr("Arrange")));
  // The `true` drops the text after `##`; dots plus padding on both sides is the width
  // `ImGui::Button` picks itself for a size of 0.
  widths.push_back(ImGui::CalcTextSize(layer_actions_label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x);
  const ToolbarFlow flow = flow_toolbar(widths, count_width, row_width, gap);
  std::size_t item = 0;
  // Each item after the first stays on the line unless the flow breaks it.
  const auto place = [&] {
    // `SameLine` only affects the next item, so `place` must run before each item, exactly once
    // and in the order the widths were pushed. Buttons with a size of their own ignore the
    // returned width.
    if (item > 0 && !flow.items.starts_line[item]) ImGui::SameLine();
    return flow.items.widths[item++];
  };

  place();
  if (command_icon_button(app, "##new-layer", 0xE145, new_layer_command, tr_key("New Layer"))) {
    // The plain command carries no parent, so a new layer inside the active group goes through the
    // `layer.add` request instead.
    if (inputs.active_group)
      pending.push_back(new_action_request("layer.add", json::Value{{"parent_id", *inputs.active_group}}));
    else
      app.commands.queued.push_back(named_command(CommandVariant::new_layer));
  }
  place();
  ImGui::BeginDisabled(!clear_layer_enabled(document, inputs));
  if (command_icon_button(app, "##clear-layer", 0xE14A, clear_layer_command, tr_key("Clear Current Layer…"))) {
    // None or one selected uses the desktop command; two or more go out as one batch request
    // naming each id.
    if (inputs.selected_layer_ids.size() < 2)
      app.commands.queued.push_back(ui_command(clear_layer_command));
    else
      pending.push_back(build_layer_batch_request("layer.clear", inputs.selected_layer_ids, json::Value::object()));
  }
  ImGui::EndDisabled();
  place();
  show_layer_groups_menu_button(app, inputs, pending);
  // `place()` is an argument, so it is evaluated, `SameLine` included, before the function submits
  // its button.
  if (adjustment) show_new_adjustment_button(app, pending, place());
  if (arrange) show_arrange_button(app, pending, place());
  place();
  show_layer_actions_button(app, inputs, pending);
  if (!flow.count_starts_line) ImGui::SameLine();
  // Right-aligned: left 10, width 300 and a count of 40 give 270. If the items already end beyond
  // that, the cursor stays put and the count follows them without overlapping.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_left + row_width - count_width));
  ImGui::AlignTextToFramePadding();
  ImGui::TextDisabled("%s", shown);
  ImGui::PopID();
}

}  // namespace tavelu::desktop
