#pragma once
// The session's tool kinds are the registry's, code for code; names as the
// registry and the forms spell them.

#include <cstdint>
#include <string_view>

#include "engine/view/view.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::application {

inline engine::ToolKind tool_kind_of(plugins::ToolKind kind) {
  return static_cast<engine::ToolKind>(static_cast<std::uint8_t>(kind));
}

inline std::string_view tool_kind_name(engine::ToolKind kind) {
  return plugins::tool_kind_name(static_cast<plugins::ToolKind>(static_cast<std::uint8_t>(kind)));
}

}  // namespace tavelu::application
