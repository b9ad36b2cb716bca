#pragma once
// The brush and eraser tools as the user left them, so returning to one
// restores its settings (the colours stay the current ones). The runner
// keeps them (one memory, two slots); tool recall reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/brush/brush_parameters.h"
#include "engine/view/view.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::plugins {
struct ToolDefinition;
}

namespace tavelu::desktop {

struct ToolRecall {
  std::string tool_id;
  // The plugin that contributes the tool; none for a built-in one.
  std::optional<std::string> owner;
  // Everything but the two colours, which are left empty.
  engine::Parameters parameters;
  // 0 brush, 1 eraser.
  std::uint8_t kind = 0;
};

// A tool registered as `definition` may fill the slot of `role`: it is of
// that kind, and a preset or exactly "brush" or "eraser".
bool is_recallable_definition(const plugins::ToolDefinition* definition, std::string_view tool, engine::ToolKind role);

// The current tool is recallable in the role of the current kind.
bool is_recallable_tool(const application::PaintingSession& session);

// The memory of the current brush or eraser, when it is one worth keeping.
std::optional<ToolRecall> prepare_tool_recall(const application::PaintingSession& session);

}  // namespace tavelu::desktop
