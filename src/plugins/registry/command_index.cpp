/*
 * Works out when each registered action may run by expanding its macros recursively down to
 * operations and native handlers. The two classify functions call each other: one handles lookup,
 * memo and cycle detection, the other computes the class and counts of the definition found. The
 * memo and the visiting set are shared through one whole rebuild, and the finished index replaces
 * the registry's old one in a single move.
 */
#include "plugins/registry/command_index.h"

#include <algorithm>
#include <array>

#include "plugins/definitions/action_rules.h"

namespace tavelu::plugins {

namespace {

using Op = Operation;

// Operations that may run while the editor is busy.
constexpr std::array unrestricted = {
    Op::replay_recover,
    Op::capture_workspace,
    Op::settings_write,
    Op::save,
    Op::select_tool,
    Op::parameters,
    Op::pointer,
    Op::undo,
    Op::redo,
    Op::rename_layer,
    Op::move_layer,
    Op::pick,
    Op::view,
    Op::ui,
    Op::window_command,
    Op::window_layout,
    Op::window_capture,
    Op::window_drop,
};

static_assert(unrestricted.size() == 18);
// The binary search below needs this order, so a new entry goes where its enum value falls, not at
// the end.
static_assert(std::is_sorted(unrestricted.begin(), unrestricted.end()));

constexpr std::uint32_t max_expanded_operations = 256;
constexpr std::uint32_t command_index_depth = 8;

ActionRunSummary classify_definition(const ActionDefinition& action, std::uint32_t depth,
                                     const IdMap<ActionDefinition>& actions, RunClassMemo& memo,
                                     std::set<std::string, std::less<>>& visiting) {
  if (action.operation) {
    const Operation operation = *action.operation;
    return {operation_is_read_only(operation)      ? ActionRunClass::read_only
            : operation_is_unrestricted(operation) ? ActionRunClass::unrestricted
                                                   : ActionRunClass::requires_idle,
            1, 0};
  }
  if (action.native) {
    return {action.read_only       ? ActionRunClass::read_only
            : action.requires_idle ? ActionRunClass::requires_idle
                                   : ActionRunClass::unrestricted,
            1, 0};
  }
  if (action.steps.empty()) return {ActionRunClass::read_only, 0, 0};
  // Checked after the leaf cases, so operations and native actions still pass at depth 0. Starting
  // at 8, macros can occupy depths 8 to 1, which is eight levels.
  if (depth == 0) return {ActionRunClass::invalid, 0, 0};
  ActionRunSummary result{ActionRunClass::read_only, 0, 0};
  bool decided = false;
  for (const Action& step : action.steps) {
    const ActionRunSummary inner = classify_action_run(step.action, depth - 1, actions, memo, visiting);
    // The second limit differs from the first when a step expands to nothing: after 256
    // operations, an empty macro gives 256 + 0 > 255 and makes the whole macro invalid.
    if (inner.run_class == ActionRunClass::invalid || result.count + inner.count > max_expanded_operations ||
        result.count + inner.offset > max_expanded_operations - 1)
      return {ActionRunClass::invalid, 0, 0};
    result.offset = std::max(result.offset, result.count + inner.offset);
    result.count += inner.count;
    // The first step that is not read-only fixes the class. Later steps no longer change it, but
    // they still count and can still make the macro invalid.
    if (!decided && inner.run_class != ActionRunClass::read_only) {
      result.run_class = inner.run_class;
      decided = true;
    }
  }
  return result;
}

}  // namespace

bool operation_is_unrestricted(Operation operation) {
  return std::binary_search(unrestricted.begin(), unrestricted.end(), operation);
}

ActionRunSummary classify_action_run(std::string_view id, std::uint32_t depth, const IdMap<ActionDefinition>& actions,
                                     RunClassMemo& memo, std::set<std::string, std::less<>>& visiting) {
  // Depth is part of the key because the same macro may fit with 8 levels left and be invalid with
  // 1.
  const auto key = std::make_pair(std::string(id), depth);
  if (const auto it = memo.find(key); it != memo.end()) return it->second;
  const auto action = actions.find(id);
  if (action == actions.end()) return {ActionRunClass::invalid, 0, 0};
  // An id that is still being expanded means a cycle. This return skips the memo, as the outer
  // call for that id has yet to finish.
  if (!visiting.insert(std::string(id)).second) return {ActionRunClass::invalid, 0, 0};
  const ActionRunSummary result = classify_definition(action->second, depth, actions, memo, visiting);
  // Must follow the expansion: a macro may use the same action twice in a row, and an id left in
  // the set would look like a cycle.
  visiting.erase(visiting.find(id));
  memo.emplace(key, result);
  return result;
}

void rebuild_registry_command_index(PluginRegistry& registry) {
  RunClassMemo memo;
  std::set<std::string, std::less<>> visiting;
  IdMap<ActionRunClass> index;
  for (const auto& [id, action] : registry.actions)
    index.emplace(id, classify_action_run(id, command_index_depth, registry.actions, memo, visiting).run_class);
  registry.command_index = std::move(index);
}

}  // namespace tavelu::plugins
