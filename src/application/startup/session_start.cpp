/*
 * Chooses the tool a new session starts with and builds the session around it. The tool's
 * parameters are laid over the default brush before the session is made, so refused parameters end
 * the build early.
 */
#include "application/startup/session_start.h"

#include <utility>

#include "application/session/brush_parameters.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {

plugins::ToolDefinition unavailable_brush_tool() {
  plugins::ToolDefinition tool;
  tool.id = "brush";
  tool.title = "Brush (Plugin Unavailable)";
  // Null parameters make build_painting_session skip the overlay and keep the default brush as it
  // is.
  tool.parameters = nullptr;
  return tool;
}

plugins::ToolDefinition starting_tool(const plugins::PluginRegistry& registry) {
  if (const plugins::ToolDefinition* brush = plugins::find_tool_definition(registry, "brush")) return *brush;
  // The maps are ordered by the bytes of their ids.
  if (!registry.tools.empty()) return registry.tools.begin()->second;
  return unavailable_brush_tool();
}

Result<PaintingSession> build_painting_session(const plugins::PluginRegistry& registry,
                                               const SessionRegistry& lookups, std::string_view client_name) {
  const plugins::ToolDefinition tool = starting_tool(registry);
  engine::Parameters parameters = engine::default_brush_parameters();
  if (!tool.parameters.is_null()) {
    auto applied = apply_brush_parameter_arguments(parameters, tool.parameters);
    if (!applied.ok()) return fail(std::move(applied).error());
    parameters = std::move(applied).value();
  }
  PaintingSession session =
      make_painting_session(default_document_width, default_document_height, client_name, &lookups);
  // The id, kind and parameters come from the same definition; with no "brush" but tools
  // "airbrush" and "pencil", all three are those of "airbrush".
  session.selected_tool = tool.id;
  session.tool_kind = tool.kind;
  session.parameters = std::move(parameters);
  return session;
}

}  // namespace tavelu::application
