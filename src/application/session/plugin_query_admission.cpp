/*
 * Decides whether the plugin named by the session's query_plugin may run an action, and lets
 * everything pass while that is unset. A single action is judged by its definition and a macro by
 * its planned steps. Both paths end in one shared rule, so a step inside a macro gets the same
 * answer as that action called alone.
 */
#include "application/session/plugin_query_admission.h"

#include <string>

#include "application/session/painting_session.h"
#include "application/session/step_guards.h"
#include "plugins/definitions/action_rules.h"

namespace tavelu::application {

namespace {

// The registry's binding says whose action it is; without a registry or a binding it counts as not
// the plugin's own.
bool own_native_action(const PaintingSession& session, std::string_view action_id, const std::string& plugin) {
  if (session.registry == nullptr) return false;
  const std::optional<NativeBinding> binding = session.registry->find_native_binding(action_id);
  return binding && binding->plugin_id == plugin;
}

Status admit(const PaintingSession& session, std::string_view action_id,
             const plugins::ActionDefinition& definition) {
  // Dereferenced untested: both callers return early when query_plugin is unset.
  const std::string& plugin = *session.query_plugin;
  const bool read_only = plugins::action_is_read_only(definition);
  if (read_only || (definition.native && own_native_action(session, action_id, plugin)) ||
      step_runs_inside_atomic_group(definition.operation, definition, read_only))
    return {};
  return fail(make_action_error("plugin_permission",
                                std::string(action_id) + " cannot be run through the host by plugin " + plugin +
                                    "; plugins run read-only actions, their own native actions and document edits"));
}

}  // namespace

Status check_plugin_query_definition(const PaintingSession& session, std::string_view action_id,
                                     const plugins::ActionDefinition& definition) {
  // With neither an operation nor a native handler the definition is a macro, which passes here
  // and relies on check_plugin_query_plan.
  if (!session.query_plugin || (!definition.operation && !definition.native)) return {};
  return admit(session, action_id, definition);
}

Status check_plugin_query_plan(const PaintingSession& session, std::span<const PlannedStep> plan) {
  if (!session.query_plugin) return {};
  // The first refused step ends the walk. Each step must carry a definition.
  for (const PlannedStep& step : plan) TAVELU_TRY(admit(session, step.action, *step.definition));
  return {};
}

}  // namespace tavelu::application
