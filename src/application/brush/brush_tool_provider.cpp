/*
 * Finds the library that paints a brush or eraser tool and asks it what it can paint. The lookup
 * goes from tool id to registration to loaded plugin to bound library, and
 * resolve_brush_tool_provider turns each gap on that path into a named error.
 */
#include "application/brush/brush_tool_provider.h"

#include "application/session/painting_session.h"
#include "engine/contact/tool_options.h"

namespace tavelu::application {

bool is_brush_or_eraser(engine::ToolKind kind) {
  return kind == engine::ToolKind::brush || kind == engine::ToolKind::eraser;
}

ProviderLibrary find_brush_provider_library(const PaintingSession& session, std::string_view tool_id,
                                            engine::ToolKind kind) {
  if (session.registry == nullptr) return nullptr;
  auto registration = session.registry->find_tool_registration(tool_id);
  // The built-in tool steps in only when the tool has no registration of its own. A registration
  // whose plugin is not loaded gives null instead of falling back.
  if (!registration) registration = session.registry->find_tool_registration(engine::tool_kind_name(kind));
  if (!registration) return nullptr;
  const std::shared_ptr<NativePlugin> plugin = session.registry->find_loaded_plugin(registration->plugin_id);
  return plugin != nullptr ? plugin->bound_library() : nullptr;
}

Result<ProviderLibrary> resolve_brush_tool_provider(const PaintingSession& session) {
  const plugins::ToolDefinition* tool =
      session.registry != nullptr ? session.registry->find_tool(session.selected_tool) : nullptr;
  if (tool == nullptr) return fail(new_action_error("unknown_tool", "The selected registered tool is unavailable"));
  if (!is_brush_or_eraser(tool->kind))
    return fail(new_action_error("brush_tip", "Select a Brush or Eraser to edit its tip"));
  ProviderLibrary library = find_brush_provider_library(session, tool->id, tool->kind);
  if (library == nullptr)
    return fail(new_action_error("tool_plugin_missing", "The selected tool's native provider is unavailable"));
  return library;
}

Status check_tool_dll_capabilities(const plugins::PluginLibrary& library, const engine::Parameters& brush) {
  const auto& table = library.tables().tool_options;
  // A library without a tool-options table is passed on as null, and the engine's check decides
  // what that means for the brush.
  return engine::check_tool_dll_capabilities(table ? &*table : nullptr, brush);
}

// One shared bit is enough, so a mask of several features would pass when just one is declared;
// ask for one feature at a time. No table means no feature.
bool library_declares(const plugins::PluginLibrary& library, std::uint64_t feature) {
  const auto& table = library.tables().tool_options;
  return table && (table->supported_flags & feature) != 0;
}

}  // namespace tavelu::application
