/*
 * Brings panel tabs forward by editing the dock layout, and finds and focuses the native window
 * that holds the Layers tab. Focusing first shows the panel, so the window is looked up in the
 * layout that results.
 */
#include "desktop/requests/panel_requests.h"

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/panel_showing.h"
#include "desktop/docking/tree_edits.h"
#include "windowing/window_system.h"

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
    // The edit is made on a copy and replaces the live layout once it validates. If it does not,
    // the layout stays as it was, including one just brought back from held.
    DockLayout edited = app.dock.layout;
    show_panel_tab(edited, tab);
    if (validate_saved_dock_layout(edited.surfaces)) app.dock.layout = std::move(edited);
    return;
  }
  app.status_text = tr_key("Panel Plugin Disabled");
}

windowing::NativeWindow* layers_panel_window(App& app) {
  const auto found = find_tab(app.dock.layout, builtin_tab(PanelKind::layers));
  if (!found) return nullptr;
  // Surface 0 is the main window. Another surface falls back to it when no native window is
  // recorded for it or the handle no longer finds one.
  if (found->surface != 0)
    if (const auto native = app.dock.native.windows.find(found->surface); native != app.dock.native.windows.end())
      if (windowing::NativeWindow* own = app.environment.windows.find_window(native->second.handle)) return own;
  return &app.environment.main_window;
}

windowing::NativeWindow* focus_layers_panel_window(App& app) {
  show_panel(app, PanelKind::layers);
  windowing::NativeWindow* window = layers_panel_window(app);
  if (window == nullptr) return nullptr;
  if (window != &app.environment.main_window || !window->focused()) {
    // Restored before it is focused, so that the focus goes to a visible window.
    if (window->minimised()) window->restore();
    window->focus();
  }
  // Asked for even when the focus did not move, since the shown tab may have changed.
  window->repaints().request_repaint();
  return window;
}

void open_nodes_request(App& app, const json::Value& request) {
  bool workflow = false;
  if (const auto value = request.find("value"); value != request.end() && value->is_object())
    if (const auto mode = value->find("mode"); mode != value->end())
      workflow = mode->is_string() && mode->get_ref<const std::string&>() == "workflow";
  show_panel(app, workflow ? PanelKind::workflow : PanelKind::nodes);
}

}  // namespace tavelu::desktop
