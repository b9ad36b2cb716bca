#pragma once
// Which tool library paints a Brush or Eraser tool, and whether it can paint
// a given brush. Every brush operation that reaches a tool library asks
// these first, so a brush the library cannot paint is refused with the same
// words whether it is painted, previewed or saved.

#include <memory>
#include <string_view>

#include "common/result.h"
#include "engine/brush/brush_parameters.h"
#include "plugins/plugin_library.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::application {

struct PaintingSession;

using ProviderLibrary = std::shared_ptr<const plugins::PluginLibrary>;

bool is_brush_or_eraser(engine::ToolKind kind);

// The loaded library of the tool's own provider, else of the built-in tool
// of its kind ("brush" or "eraser"); null when there is none.
ProviderLibrary find_brush_provider_library(const PaintingSession& session, std::string_view tool_id,
                                            engine::ToolKind kind);

// The selected tool's library: "unknown_tool", "brush_tip" for a tool that
// is neither Brush nor Eraser, "tool_plugin_missing".
Result<ProviderLibrary> resolve_brush_tool_provider(const PaintingSession& session);

// The first feature the brush uses that the library does not declare
// ("tool_options_unsupported").
Status check_tool_dll_capabilities(const plugins::PluginLibrary& library, const engine::Parameters& brush);

// Whether the library's tool-options table declares the feature bit.
bool library_declares(const plugins::PluginLibrary& library, std::uint64_t feature);

}  // namespace tavelu::application
