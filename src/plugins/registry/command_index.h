#pragma once
// The run class of every action, macros expanded: whether it only reads, needs
// an idle editor, may run at any time, or cannot run at all.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "plugins/registry/registry.h"

namespace tavelu::plugins {

// One action's class with what its expansion counts: the operations it
// expands to, and the position of its last expanded step (from 0).
struct ActionRunSummary {
  ActionRunClass run_class = ActionRunClass::read_only;
  std::uint32_t count = 0;
  std::uint32_t offset = 0;
};

using RunClassMemo = std::map<std::pair<std::string, std::uint32_t>, ActionRunSummary, std::less<>>;

// Macros nest at most `depth` levels counting themselves and expand to at
// most 256 operations; beyond that, a cycle, or an unknown action, `invalid`.
ActionRunSummary classify_action_run(std::string_view id, std::uint32_t depth, const IdMap<ActionDefinition>& actions,
                                     RunClassMemo& memo, std::set<std::string, std::less<>>& visiting);

// Recomputes the registry's command index from its actions (depth 8).
void rebuild_registry_command_index(PluginRegistry& registry);

bool operation_is_unrestricted(Operation operation);

}  // namespace tavelu::plugins
