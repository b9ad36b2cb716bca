#include "desktop/actions/tool_recall.h"

#include "application/session/painting_session.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::desktop {

bool is_recallable_tool(const application::PaintingSession& session) {
  if (session.registry == nullptr) return false;
  const plugins::ToolDefinition* tool = session.registry->find_tool(session.selected_tool);
  if (tool == nullptr) return false;
  if (static_cast<std::uint8_t>(tool->kind) != static_cast<std::uint8_t>(session.tool_kind)) return false;
  return tool->preset || session.selected_tool == "brush" || session.selected_tool == "eraser";
}

std::optional<ToolRecall> prepare_tool_recall(const application::PaintingSession& session) {
  const auto kind = static_cast<std::uint8_t>(session.tool_kind);
  if (kind > 1 || !is_recallable_tool(session)) return std::nullopt;
  ToolRecall recall;
  recall.tool_id = session.selected_tool;
  recall.owner = session.registry->find_tool_owner(session.selected_tool);
  recall.parameters = session.parameters;
  recall.parameters.color.clear();
  recall.parameters.background_color.clear();
  recall.kind = kind;
  return recall;
}

}  // namespace tavelu::desktop
