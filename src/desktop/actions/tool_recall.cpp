/*
 * Decides whether the session's current tool is worth remembering and, if so, copies its id, owner
 * and parameters without the colours. It only reads the session; the caller stores the result.
 */
#include "desktop/actions/tool_recall.h"

#include "application/session/painting_session.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::desktop {

bool is_recallable_definition(const plugins::ToolDefinition* definition, std::string_view tool, engine::ToolKind role) {
  // A tool whose registered kind differs from the role is refused even when its id is "brush" or
  // "eraser".
  if (definition == nullptr || definition->kind != role) return false;
  return definition->preset || tool == "brush" || tool == "eraser";
}

bool is_recallable_tool(const application::PaintingSession& session) {
  if (session.registry == nullptr) return false;
  return is_recallable_definition(session.registry->find_tool(session.selected_tool), session.selected_tool,
                                  session.tool_kind);
}

std::optional<ToolRecall> prepare_tool_recall(const application::PaintingSession& session) {
  const auto kind = static_cast<std::uint8_t>(session.tool_kind);
  // This check also guards the registry call below, because is_recallable_tool is false for a
  // session without a registry.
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
