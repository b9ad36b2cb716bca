#pragma once
// The one way the desktop switches the active tool by id. With
// "Separate Brush and Eraser Settings" on, "brush" and "eraser" bring back
// the brush-type tool last used in that role with its tip, size and
// dynamics (the current symmetry, no colours), from the memory the action
// runner keeps (`DesktopActionsState::recall`).

#include <string_view>

#include "common/json/json.h"
#include "engine/view/view.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

struct App;

// {"tool": id}.
json::Value tool_select_arguments(std::string_view tool);

// Registered, of that kind, and a preset or exactly "brush" or "eraser".
bool is_recallable_brush_tool(const plugins::PluginRegistry& registry, std::string_view tool, engine::ToolKind role);

// Both slots released together (after a replay writer failure).
void drop_tool_recall(App& app);

void recall_tool_selection(App& app, std::string_view tool);

}  // namespace tavelu::desktop
