#include "desktop/requests/panel_requests.h"

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/panel_showing.h"

namespace tavelu::desktop {

void show_panel(App& app, PanelKind kind) {
  for (const auto& [id, definition] : app.runtime->registry.panels) {
    const PanelTab tab = panel_tab_for_definition(definition);
    if (tab.kind != kind) continue;
    // The layout Toggle Panels put aside comes back first.
    if (app.dock.held) {
      app.dock.layout = std::move(*app.dock.held);
      app.dock.held.reset();
    }
    DockLayout edited = app.dock.layout;
    show_panel_tab(edited, tab);
    if (validate_saved_dock_layout(edited.surfaces)) app.dock.layout = std::move(edited);
    return;
  }
  app.status_text = tr_key("Panel Plugin Disabled");
}

void open_nodes_request(App& app, const json::Value& request) {
  bool workflow = false;
  if (const auto value = request.find("value"); value != request.end() && value->is_object())
    if (const auto mode = value->find("mode"); mode != value->end())
      workflow = mode->is_string() && mode->get_ref<const std::string&>() == "workflow";
  show_panel(app, workflow ? PanelKind::workflow : PanelKind::nodes);
}

}  // namespace tavelu::desktop
