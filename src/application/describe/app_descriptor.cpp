/*
 * Builds one JSON object that tells an automated caller how to drive the application. Fixed
 * sections (entry actions, execution rules, plugin interface) are written out by hand, while
 * actions and plugin states are gathered by visiting the session's registry. Built-in resources
 * come from the catalog and are listed even without a registry. The session is only read, so the
 * description is a picture of the moment of the call.
 */
#include "application/describe/app_descriptor.h"

#include <string>
#include <utility>
#include <vector>

#include "application/describe/state_resources.h"
#include "application/pipelines/pipeline_runner.h"
#include "application/session/painting_session.h"
#include "common/program_version.h"
#include "plugins/catalog/state_output_schemas.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/registry/lookups.h"

namespace tavelu::application {

namespace {

using json::Value;

Value entrypoints() {
  return Value{{"discover", "app.describe"},      {"query", "context.read"},
               {"execute", "pipeline.run"},       {"node_catalog", "node.catalog"},
               {"workflow_read", "workflow.read"}, {"workflow_edit", "workflow.patch"},
               {"workflow_execute", "workflow.run"}, {"events", "events.list"},
               {"image", "canvas.snapshot"},      {"replay_status", "replay.status"},
               {"replay_events", "replay.events"}, {"replay_verify", "replay.verify"},
               {"replay_image", "replay.snapshot"}};
}

// The numbers come from named constants, so what is advertised follows them when they change.
Value limits() {
  return Value{{"steps", max_pipeline_steps},
               {"nested_calls", max_execution_depth},
               {"action_budget", execution_budget_per_action},
               {"events", session_event_log_capacity}};
}

// Plain declarations that nothing here derives from the pipeline runner: a change in how pipelines
// run has to be repeated in this table by hand.
Value execution_rules() {
  return Value{{"order", "sequential"},
               {"transactional", false},
               {"atomic_option", true},
               {"atomic_scope", "document"},
               {"stop_on_error", true},
               {"reference", Value{{"$ref", "step-id#/result/field"}}},
               {"dry_run", "validate_only_no_plugin_execution"},
               {"dynamic_arguments", "validated_after_reference_resolution"},
               {"expected_revision", true}};
}

Value plugin_sdk() {
  return Value{{"action_abi", 1},
               {"tool_abi", 1},
               {"descriptor_states", true},
               {"cross_plugin_calls", true},
               {"documentation", "docs/ai-pipeline.md"},
               {"example", "plugins/ai-assistant"}};
}

// An absent text becomes null rather than a missing key, so the entries keep the same set of keys.
Value optional_text(const std::optional<std::string_view>& text) {
  return text ? Value(std::string(*text)) : Value(nullptr);
}

// One entry per visited action, in the order the registry visits them. The flags and the pixel
// access come from the action rules helpers, not straight from fields of the definition.
Value action_descriptors(const SessionRegistry& registry) {
  Value actions = Value::array();
  registry.visit_actions([&](const plugins::ActionDefinition& definition, std::optional<std::string_view> owner) {
    Value entry = Value::object();
    entry["id"] = definition.id;
    entry["title"] = definition.title;
    entry["owner"] = optional_text(owner);
    entry["inputSchema"] = plugins::action_input_schema(definition);
    // An action may declare no output schema; null then tells the caller that the shape of its
    // result is not described.
    entry["outputSchema"] = definition.output_schema ? *definition.output_schema : Value(nullptr);
    entry["readOnly"] = plugins::action_is_read_only(definition);
    entry["documentAtomic"] = plugins::action_is_document_atomic(definition);
    entry["pixelAccess"] = std::string(plugins::pixel_access_name(plugins::effective_pixel_access(definition)));
    actions.push_back(std::move(entry));
  });
  return actions;
}

// Built-in resources come first, then plugin states. Only the plugin entries have an "action" key,
// naming the action whose result is the state's value.
Value resource_descriptors(const SessionRegistry* registry) {
  Value resources = Value::array();
  for (std::string_view id : plugins::builtin_state_resources()) {
    resources.push_back(Value{{"id", std::string(id)},
                              {"title", std::string(plugins::builtin_state_resource_title(id))},
                              {"owner", std::string(core_owner)},
                              {"uri", state_resource_uri(id)},
                              {"outputSchema", plugins::build_state_output_schemas(id)}});
  }
  // Without a registry there are no plugin states to visit, and the built-in part is already
  // complete.
  if (registry == nullptr) return resources;
  const std::vector<std::string> loaded = registry->loaded_plugin_ids();
  registry->visit_states([&](const plugins::StateDefinition& state) {
    // The owner is worked out from the id alone: with "ink" and "ink.wet" loaded, "ink.wet.level"
    // belongs to "ink.wet". A state that matches no loaded plugin is still listed, with a null
    // owner.
    const std::optional<std::string> owner = state_resource_owner(state.id, loaded);
    resources.push_back(Value{{"id", state.id},
                              {"title", state.title},
                              {"action", state.action},
                              {"owner", owner ? Value(*owner) : Value(nullptr)},
                              {"uri", state_resource_uri(state.id)},
                              {"outputSchema", state.output_schema}});
  });
  return resources;
}

}  // namespace

// The keys are the same with or without a registry; without one, "actions" is an empty array and
// "resources" holds the built-in ones alone.
json::Value describe_application(const PaintingSession& session) {
  Value descriptor = Value::object();
  descriptor["pipeline_version"] = 1;
  descriptor["version"] = std::string(program_version);
  descriptor["runtime"] = session.client_name;
  descriptor["revision"] = session.revision;
  descriptor["document_model"] = "single_document_session";
  descriptor["entrypoints"] = entrypoints();
  descriptor["actions"] = session.registry != nullptr ? action_descriptors(*session.registry) : Value::array();
  descriptor["resources"] = resource_descriptors(session.registry);
  descriptor["limits"] = limits();
  descriptor["execution"] = execution_rules();
  descriptor["plugin_sdk"] = plugin_sdk();
  return descriptor;
}

Result<json::Value> handle_describe(PaintingSession& session, Operation, const json::Value&) {
  return describe_application(session);
}

}  // namespace tavelu::application
