#include "desktop/panels/layers/rows.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/context_menu.h"
#include "desktop/panels/layers/panel_memory.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"

namespace tavelu::desktop {

namespace {

struct RowView {
  engine::GroupItem item;
  std::uint64_t depth = 0;
  std::string name;
  // The layer's position for layer rows.
  std::optional<std::uint64_t> position;
  bool highlighted = false;
};

std::vector<RowView> rows_to_show(const App& app, const FilterArea& filtered) {
  const engine::Document& document = app.session().document;
  const auto& stack = document.layers;
  const auto highlighted = [&](std::uint64_t position) {
    return position == stack.active ||
           std::find(stack.selected_ids.begin(), stack.selected_ids.end(), stack.records[position].id) !=
               stack.selected_ids.end();
  };
  std::vector<RowView> rows;
  if (!filtered.result.ok()) return rows;
  const FilteredLayers& result = *filtered.result;
  if (result.groups) {
    const LayersPanelActiveItem active = read_layers_panel_item(document.identity);
    std::size_t layer_row = 0;
    for (const QueryRow& row : result.groups->rows) {
      RowView view;
      view.depth = row.depth;
      view.name = row.name;
      if (row.kind == "layer") {
        view.item = {row.id, engine::GroupItemKind::kLayer};
        view.position = result.groups->layer_row_positions[layer_row++];
        view.name = engine::layer_display_name(stack.records[*view.position].name, *view.position);
        view.highlighted = active.kind == ActiveItemKind::none && highlighted(*view.position);
      } else {
        const bool group = row.kind == "group";
        view.item = {row.id, group ? engine::GroupItemKind::kGroup : engine::GroupItemKind::kAdjustment};
        view.highlighted = active.id == row.id &&
                           active.kind == (group ? ActiveItemKind::group : ActiveItemKind::adjustment);
      }
      rows.push_back(std::move(view));
    }
    return rows;
  }
  // Top of the stack first.
  std::vector<std::uint64_t> positions = *result.positions;
  std::sort(positions.rbegin(), positions.rend());
  for (std::uint64_t position : positions) {
    RowView view;
    view.item = {stack.records[position].id, engine::GroupItemKind::kLayer};
    view.position = position;
    view.name = engine::layer_display_name(stack.records[position].name, position);
    view.highlighted = highlighted(position);
    rows.push_back(std::move(view));
  }
  return rows;
}

}  // namespace

void show_layer_rows(App& app, const FilterArea& filtered, RowDragRegistry& registry, std::vector<Action>& requests,
                     std::uint32_t panel_id) {
  const configuration::Appearance& look = app.settings.ui;
  const std::uint64_t identity = app.session().document.identity;
  registry.armed = app.layers_panel.drag != nullptr;
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) app.layers_panel.drag_cancelled_while_held = false;
  const float indent = look.panel_padding + look.item_spacing;
  const float left = ImGui::GetCursorPosX();
  for (const RowView& row : rows_to_show(app, filtered)) {
    ImGui::PushID(static_cast<int>(row.item.kind));
    ImGui::PushID(static_cast<int>(row.item.id));
    ImGui::SetCursorPosX(left + std::min(static_cast<float>(row.depth) * indent, 0.5f * ImGui::GetContentRegionAvail().x));
    const bool clicked = ImGui::Selectable("##row", row.highlighted, 0, ImVec2(0, look.control_height));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // The name inset and centred in the row, clipped at its end.
    const float text_height = ImGui::GetTextLineHeight();
    const ImVec2 text_at(min.x + look.panel_padding / 2, min.y + (max.y - min.y - text_height) / 2);
    ImGui::GetWindowDrawList()->PushClipRect(min, ImVec2(max.x - look.panel_padding / 2, max.y), true);
    ImGui::GetWindowDrawList()->AddText(text_at, ImGui::GetColorU32(ImGuiCol_Text), row.name.c_str());
    ImGui::GetWindowDrawList()->PopClipRect();
    registry.rows.push_back(RowDragRecord{min.x, min.y, max.x, max.y, row.depth, row.item});
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !app.layers_panel.drag &&
        !app.layers_panel.drag_cancelled_while_held) {
      const engine::Document& document = app.session().document;
      auto payload = std::make_shared<LayerDragPayload>();
      payload->items = dragged_items(document, row.item);
      payload->tree = snapshot_drop_tree(document);
      payload->viewport_id = current_viewport_id();
      payload->panel_id = panel_id;
      payload->document_identity = document.identity;
      payload->revision = app.session().revision;
      app.layers_panel.drag = std::move(payload);
      registry.armed = true;
    }
    if (clicked && !app.layers_panel.drag) {
      if (row.item.kind == engine::GroupItemKind::kLayer) {
        remember_active_group_in_layers_panel(identity, false, 0);
        run_desktop_action(app, "layer.select", json::Value{{"layer_id", row.item.id}});
      } else if (row.item.kind == engine::GroupItemKind::kGroup) {
        remember_active_group_in_layers_panel(identity, true, row.item.id);
      } else {
        remember_active_adjustment_in_layers_panel(identity, true, row.item.id);
      }
    }
    if (row.position && ImGui::BeginPopupContextItem("layer-row-menu")) {
      if (auto request = show_layer_context_menu(app, *row.position)) requests.push_back(std::move(*request));
      ImGui::EndPopup();
    }
    ImGui::PopID();
    ImGui::PopID();
  }
}

}  // namespace tavelu::desktop
