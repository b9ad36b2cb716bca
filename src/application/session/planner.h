#pragma once
// Turning one action into the flat list of steps the executor runs: macros
// expanded with their placeholders filled, and every step's arguments checked
// before the first one runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/action.h"
#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

struct PaintingSession;

struct PlannedStep {
  std::string action;
  // None for a native action.
  std::optional<Operation> operation;
  // Checked against the action's input schema (and the operation's).
  json::Value args;
  // The registry's definition planning found, so running the step needs no
  // second lookup.
  const plugins::ActionDefinition* definition = nullptr;
  // Not yet checked: the open contact refuses the step before its arguments
  // (the first step of a plan whose route says so).
  bool arguments_deferred = false;
};

inline constexpr std::size_t max_planned_steps = 256;
// The action itself has depth 0, the steps of a macro one more than the macro.
inline constexpr std::uint64_t max_macro_depth = 8;

// Appends the steps of `action` at `depth` to `plan`. On failure the plan
// may be partly filled; callers drop it. Reads the session, changes nothing.
Status plan_action(const PaintingSession& session, const Action& action, std::uint64_t depth,
                   std::vector<PlannedStep>& plan);

// plan_action at depth 0 into an empty plan, moving the action's name and
// arguments into its step when it is no macro (the answer: whether they
// moved); a refused action, and a macro, are left as given. `definition` is
// the registry's for the action's name, already looked up (null when none).
Result<bool> plan_action_moving(const PaintingSession& session, const plugins::ActionDefinition* definition,
                                Action& action, std::vector<PlannedStep>& plan);

// What planning the call at depth 0 would report, without keeping a plan
// (pipelines and workflows check their steps this way before any runs).
Status check_action_call(const PaintingSession& session, std::string_view action, const json::Value& args);
// The same for a definition already looked up.
Status check_action_call(const PaintingSession& session, const plugins::ActionDefinition& definition,
                         const json::Value& args);

}  // namespace tavelu::application
