/*
 * Draws the body of a panel tab by calling the function that matches its kind. Plugin panels are
 * drawn here: the tab's key selects a registered panel, its buttons form a column, and a clicked
 * button's action runs once the column is finished. A failed action leaves its error text in the
 * app's status, a successful one refreshes the UI.
 */
#include "desktop/panels/panel_tab_body.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "application/session/executor.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel.h"
#include "desktop/panels/color/color_panel.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/navigator/navigator_panel.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/widgets/fitted_controls.h"

namespace tavelu::desktop {

namespace {

void show_plugin_panel(App& app, std::uint32_t key) {
  const plugins::PanelDefinition* panel = nullptr;
  // The tab holds only a 32-bit hash, so the registered ids are hashed until one matches; of two
  // ids with the same hash the first in the registry wins.
  for (const auto& [id, definition] : app.runtime->registry.panels)
    if (fnv1a_32(id) == key) {
      panel = &definition;
      break;
    }
  if (panel == nullptr) {
    ImGui::TextDisabled("%s", i18n::tr("Plugin Disabled or Unavailable").c_str());
    return;
  }
  const std::string owner =
      plugins::find_contribution_owner(app.runtime->registry, "panels", panel->id).value_or(std::string());
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // A click is only noted in the loop and executed after it, so no action runs while the loop
  // still walks the registry's buttons.
  std::optional<Action> clicked;
  for (std::size_t i = 0; i < panel->buttons.size(); ++i) {
    const plugins::PanelButton& button = panel->buttons[i];
    const i18n::RichText title = i18n::translate_plugin_label(owner, button.title);
    // The index keeps buttons with equal titles apart.
    ImGui::PushID(static_cast<int>(i));
    // A title longer than the panel is wide ends in "…" (said whole on hover).
    if (ui::fitted_button(title.text.c_str(), ImVec2(width, app.settings.ui.control_height))) clicked = button.action;
    ImGui::PopID();
  }
  if (!clicked) return;
  auto result = application::execute_action(app.session(), *clicked, true);
  if (!result.ok()) {
    app.status_text = action_error_text(result.error());
    return;
  }
  refresh_ui_after_action(app);
}

}  // namespace

void show_panel_tab_body(PanelTab tab, App& app) {
  switch (tab.kind) {
    case PanelKind::color: show_color_panel(app); return;
    case PanelKind::brush: show_brush_panel(app); return;
    case PanelKind::navigator: show_navigator_panel(app); return;
    case PanelKind::layers:
      // Set before the draw so the panel sees this frame's focus; without frame input it counts as
      // focused.
      app.layers_panel.window_focused = app.frame.input == nullptr || app.frame.input->focused;
      show_layers_panel(app);
      return;
    case PanelKind::plugin: show_plugin_panel(app, tab.key); return;
    // The other kinds are drawn by the dock tab viewer itself.
    default: return;
  }
}

}  // namespace tavelu::desktop
