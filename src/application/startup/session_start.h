#pragma once
// The painting session both programs start with: the starting tool and its
// brush, a blank 1200 x 900 document rendered through the compositing
// plugin when one is loaded, and the client name.

#include <cstdint>
#include <string_view>

#include "application/session/painting_session.h"
#include "common/result.h"
#include "plugins/registry/registry.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::application {

inline constexpr std::uint64_t default_document_width = 1200;
inline constexpr std::uint64_t default_document_height = 900;

// The tool a session starts with when the registry has none at all.
plugins::ToolDefinition unavailable_brush_tool();

// The registry's "brush", else its tool with the smallest id, else
// unavailable_brush_tool().
plugins::ToolDefinition starting_tool(const plugins::PluginRegistry& registry);

// A session over `lookups` (which reads `registry`; both outlive the
// session) on the starting tool, its parameters laid over the default brush.
// Fails only when the tool's parameters are refused.
Result<PaintingSession> build_painting_session(const plugins::PluginRegistry& registry,
                                               const SessionRegistry& lookups, std::string_view client_name);

}  // namespace tavelu::application
