/*
 * Selects a tool and, for the brush and eraser, can bring back the tool and settings remembered
 * for that role. It sends pending brush changes first, then either finds the role already active
 * or builds the arguments for a tool.select action, from the remembered slot if it is still
 * usable. The canvas's leftover gesture state is cleared only when the role was already active or
 * the action succeeded.
 */
#include "desktop/panels/brush/tool_recall.h"

#include <optional>
#include <utility>

#include "desktop/actions/action_launch.h"
#include "desktop/actions/tool_recall.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "plugins/catalog/brush_parameter_arguments.h"
#include "plugins/registry/lookups.h"

namespace tavelu::desktop {

namespace {

// The result indexes app.actions.recall, so 0 and 1 must agree with kind_of_role. Other tools have
// no role and are selected plainly.
std::optional<std::size_t> role_of(std::string_view tool) {
  if (tool == "brush") return 0;
  if (tool == "eraser") return 1;
  return std::nullopt;
}

engine::ToolKind kind_of_role(std::size_t role) { return role == 0 ? engine::ToolKind::brush : engine::ToolKind::eraser; }

const plugins::PluginRegistry& registry_of(const App& app) { return app.runtime->registry; }

// What the canvas kept of the previous tool goes: the pending gesture with
// its points and the pending drags; the interface copies the session again.
void reset_after_tool_change(App& app) {
  CanvasInputState& input = app.canvas.input;
  input.selection_shape.reset();
  input.movement.reset();
  input.gradient = GradientDrag{};
  app.requests.set_toolbox_mode(ToolboxMode::paint);
  sync_tool_state_from_session(app);
}

// The slot's tool, still recallable in the role and owned as it was.
bool slot_usable(const App& app, const ToolRecall& slot, engine::ToolKind role) {
  // The owner is checked as well, because settings remembered for one plugin's tool should not go
  // to another's tool of the same id.
  return is_recallable_brush_tool(registry_of(app), slot.tool_id, role) &&
         plugins::find_contribution_owner(registry_of(app), "tools", slot.tool_id) == slot.owner;
}

}  // namespace

json::Value tool_select_arguments(std::string_view tool) {
  json::Value args = json::Value::object();
  args["tool"] = std::string(tool);
  return args;
}

bool is_recallable_brush_tool(const plugins::PluginRegistry& registry, std::string_view tool, engine::ToolKind role) {
  return is_recallable_definition(plugins::find_tool_definition(registry, tool), tool, role);
}

void drop_tool_recall(App& app) { app.actions.recall = {}; }

void recall_tool_selection(App& app, std::string_view tool) {
  push_brush_changes(app);
  json::Value args = tool_select_arguments(tool);
  const auto role = role_of(tool);
  if (app.settings.ui.remember_brush_eraser && role) {
    const application::PaintingSession& session = app.session();
    const engine::ToolKind kind = kind_of_role(*role);
    // The role is already in use, so no action runs and the current tool and parameters stay; only
    // the canvas state is reset.
    if (session.tool_kind == kind && is_recallable_brush_tool(registry_of(app), session.selected_tool, kind)) {
      reset_after_tool_change(app);
      return;
    }
    if (const std::optional<ToolRecall>& slot = app.actions.recall[*role]; slot && slot_usable(app, *slot, kind)) {
      engine::PresetParameters parameters = slot->parameters;
      // Symmetry comes from the current session, so recalling a tool leaves the axes where they
      // are now.
      parameters.symmetry = session.parameters.symmetry;
      parameters.symmetry_x = session.parameters.symmetry_x;
      parameters.symmetry_y = session.parameters.symmetry_y;
      auto value = plugins::preset_parameters_to_value(parameters);
      // On failure the error goes to the status text and the current tool stays selected.
      if (!value.ok()) {
        app.status_text = std::move(value).error();
        return;
      }
      // Replaces the plain arguments: a request for "brush" then selects the slot's own tool id,
      // which may differ, with its parameters.
      args = json::Value::object();
      args["tool"] = slot->tool_id;
      args["parameters"] = std::move(*value);
    }
  }
  // The runner keeps the memory of the tool being left.
  if (!run_desktop_action(app, "tool.select", std::move(args))) return;
  reset_after_tool_change(app);
}

}  // namespace tavelu::desktop
