#pragma once
// The one way the desktop switches the active tool by id. With
// "Separate Brush and Eraser Settings" on, "brush" and "eraser" bring back
// the brush-type tool last used in that role with its tip, size and
// dynamics (the current symmetry, no colours).

#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "engine/view/view.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

struct App;
struct RecallSlot;

// {"tool": id}.
json::Value tool_select_arguments(std::string_view tool);

// Registered, of that kind, and a preset or exactly "brush" or "eraser".
bool is_recallable_brush_tool(const plugins::PluginRegistry& registry, std::string_view tool, engine::ToolKind role);

// The record of the active tool the runner keeps before a tool.select or
// brush.presets.apply: none unless the setting is on and the active tool is
// a recallable brush or eraser.
std::optional<RecallSlot> take_recall_record(const App& app);
// After the action: the record replaces its role's slot; with the setting
// off both slots are emptied.
void store_recall_record(App& app, std::optional<RecallSlot> record);
// Both slots released together (after a replay writer failure).
void drop_tool_recall(App& app);

void recall_tool_selection(App& app, std::string_view tool);

}  // namespace tavelu::desktop
