#include "desktop/panels/layers/layers_panel.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/arrange_popup.h"
#include "desktop/panels/layers/drop_step.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/group_inspector.h"
#include "desktop/panels/layers/layer_inspector.h"
#include "desktop/panels/layers/link_section.h"
#include "desktop/panels/layers/mask_section.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/rows.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/panels/layers/toolbar.h"
#include "engine/document/document.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

void request_layers_panel_frame(App& app) { app.environment.main_window.repaints().request_repaint(); }

void show_panel_hint(const configuration::Appearance& appearance, const char* text) {
  const float available = ImGui::GetContentRegionAvail().x;
  const float width = std::clamp(available - appearance.item_spacing, 0.0f, std::max(available, 0.0f));
  if (width <= 0.0f) return;
  ImFont* font = ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(appearance.font_size, FLT_MAX, width, text);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(size);
  ImGui::GetWindowDrawList()->AddText(font, appearance.font_size, at, ImGui::GetColorU32(ImGuiCol_TextDisabled), text,
                                      nullptr, width);
}

void show_layers_panel(App& app) {
  const std::uint64_t identity = app.session().document.identity;
  const bool item_active = read_layers_panel_item(identity).kind != ActiveItemKind::none;
  // Arrange keeps its captured selection only while a layer is inspected.
  if (item_active) discard_arrange_popup_state();
  std::vector<Action> requests;

  show_layers_toolbar(app, layers_toolbar_inputs(app), requests);
  const LayersPanelActiveItem active = read_layers_panel_item(identity);
  if (active.kind == ActiveItemKind::none) show_link_section(app, requests);
  bool layer_inspector = true;
  if (active.kind == ActiveItemKind::group) {
    layer_inspector = show_group_inspector(app, requests, active.id);
  } else if (active.kind == ActiveItemKind::adjustment) {
    layer_inspector = !show_adjustment_inspector(app, requests, active.id);
  }
  if (layer_inspector) show_layer_inspector(app, requests);
  show_mask_section(app, requests);

  const FilterArea filtered = show_layer_filter_area(app);

  const std::uint32_t panel_id = ImGui::GetID("layers-panel");
  RowDragRegistry registry;
  const ImVec2 region(0.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f));
  if (ImGui::BeginChild("layer-rows", region, false, ImGuiWindowFlags_NoSavedSettings)) {
    show_layer_rows(app, filtered, registry, requests, panel_id);
    show_row_drop(app, registry, filtered.filter.active(), requests, panel_id);
  }
  ImGui::EndChild();

  // A focus request acts during one draw of the panel.
  drop_text_field_focus();
  run_layers_panel_requests(app, std::move(requests), panel_run_facts(app));
}

}  // namespace tavelu::desktop
