#include "desktop/panels/brush/tool_recall.h"

#include <utility>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "plugins/catalog/brush_parameter_arguments.h"
#include "plugins/registry/lookups.h"

namespace tavelu::desktop {

namespace {

std::optional<std::size_t> role_of(std::string_view tool) {
  if (tool == "brush") return 0;
  if (tool == "eraser") return 1;
  return std::nullopt;
}

std::optional<std::size_t> role_of_kind(engine::ToolKind kind) {
  if (kind == engine::ToolKind::brush) return 0;
  if (kind == engine::ToolKind::eraser) return 1;
  return std::nullopt;
}

engine::ToolKind kind_of_role(std::size_t role) { return role == 0 ? engine::ToolKind::brush : engine::ToolKind::eraser; }

const plugins::PluginRegistry& registry_of(const App& app) { return app.runtime->registry; }

// What the canvas left from the previous tool goes; the interface copies the session again.
void reset_after_tool_change(App& app) {
  app.requests.set_toolbox_mode(ToolboxMode::paint);
  refresh_ui_after_action(app);
}

}  // namespace

json::Value tool_select_arguments(std::string_view tool) {
  json::Value args = json::Value::object();
  args["tool"] = std::string(tool);
  return args;
}

bool is_recallable_brush_tool(const plugins::PluginRegistry& registry, std::string_view tool, engine::ToolKind role) {
  const plugins::ToolDefinition* definition = plugins::find_tool_definition(registry, tool);
  if (definition == nullptr || definition->kind != role) return false;
  return definition->preset || tool == "brush" || tool == "eraser";
}

std::optional<RecallSlot> take_recall_record(const App& app) {
  if (!app.settings.ui.remember_brush_eraser) return std::nullopt;
  const application::PaintingSession& session = app.session();
  const auto role = role_of_kind(session.tool_kind);
  if (!role || !is_recallable_brush_tool(registry_of(app), session.selected_tool, session.tool_kind))
    return std::nullopt;
  return RecallSlot{session.selected_tool,
                    plugins::find_contribution_owner(registry_of(app), "tools", session.selected_tool),
                    static_cast<const engine::PresetParameters&>(session.parameters)};
}

void drop_tool_recall(App& app) {
  app.brush_panel.recall = {};
  app.actions.recall = {};
}

void store_recall_record(App& app, std::optional<RecallSlot> record) {
  if (!app.settings.ui.remember_brush_eraser) {
    app.brush_panel.recall = {};
    return;
  }
  if (!record) return;
  const plugins::ToolDefinition* definition = plugins::find_tool_definition(registry_of(app), record->tool);
  if (definition == nullptr) return;
  const auto role = role_of_kind(definition->kind);
  if (role) app.brush_panel.recall[*role] = std::move(record);
}

void recall_tool_selection(App& app, std::string_view tool) {
  push_brush_changes(app);
  json::Value args = tool_select_arguments(tool);
  const auto role = role_of(tool);
  if (app.settings.ui.remember_brush_eraser && role) {
    const application::PaintingSession& session = app.session();
    const engine::ToolKind kind = kind_of_role(*role);
    if (session.tool_kind == kind && is_recallable_brush_tool(registry_of(app), session.selected_tool, kind)) {
      reset_after_tool_change(app);
      return;
    }
    const std::optional<RecallSlot>& slot = app.brush_panel.recall[*role];
    const bool usable = slot && is_recallable_brush_tool(registry_of(app), slot->tool, kind) &&
                        plugins::find_contribution_owner(registry_of(app), "tools", slot->tool) == slot->owner;
    if (usable) {
      engine::PresetParameters parameters = slot->parameters;
      parameters.symmetry = session.parameters.symmetry;
      parameters.symmetry_x = session.parameters.symmetry_x;
      parameters.symmetry_y = session.parameters.symmetry_y;
      auto value = plugins::preset_parameters_to_value(parameters);
      if (!value.ok()) {
        app.status_text = std::move(value).error();
        return;
      }
      args = json::Value::object();
      args["tool"] = slot->tool;
      args["parameters"] = std::move(*value);
    }
  }
  std::optional<RecallSlot> record = take_recall_record(app);
  if (!run_desktop_action(app, "tool.select", std::move(args))) return;
  store_recall_record(app, std::move(record));
  reset_after_tool_change(app);
}

}  // namespace tavelu::desktop
