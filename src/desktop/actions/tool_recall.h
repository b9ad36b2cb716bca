#pragma once
// The brush and eraser tools as the user left them, so returning to one
// restores its settings (the colours stay the current ones).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/brush/brush_parameters.h"

namespace tavelu::application {
struct PaintingSession;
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

// The current tool is in the tool table with the current kind, and is a
// preset or the plain "brush" or "eraser".
bool is_recallable_tool(const application::PaintingSession& session);

// The memory of the current brush or eraser, when it is one worth keeping.
std::optional<ToolRecall> prepare_tool_recall(const application::PaintingSession& session);

}  // namespace tavelu::desktop
