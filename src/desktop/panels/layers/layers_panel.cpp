#include "desktop/panels/layers/layers_panel.h"

#include <algorithm>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "desktop/panels/layers/drop_step.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/rows.h"
#include "engine/document/document.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

void request_layers_panel_frame(App& app) { app.environment.main_window.repaints().request_repaint(); }

void show_layers_panel(App& app) {
  const std::uint64_t identity = app.session().document.identity;
  const bool item_active = read_layers_panel_item(identity).kind != ActiveItemKind::none;
  // The toolbar keeps its captured selection only while a layer is inspected.
  if (item_active) ui::forget_widget_state(ImHashStr("layer-toolbar-captured-selection"));
  std::vector<Action> requests;

  // The toolbar, the link row, the inspector and the mask section stand
  // here, in this order, as their parts of the panel land.

  const FilterArea filtered = show_layer_filter_area(app);

  const std::uint32_t panel_id = ImGui::GetID("layers-panel");
  RowDragRegistry registry;
  const ImVec2 region(0.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f));
  if (ImGui::BeginChild("layer-rows", region, false, ImGuiWindowFlags_NoSavedSettings)) {
    show_layer_rows(app, filtered, registry, requests, panel_id);
    show_row_drop(app, registry, filtered.filter.active(), requests, panel_id);
  }
  ImGui::EndChild();

  run_layers_panel_requests(app, std::move(requests), panel_run_facts(app));
}

}  // namespace tavelu::desktop
