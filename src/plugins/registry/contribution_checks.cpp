/*
 * Decides whether one plugin's contributions may join the registry, and returns a message for the
 * first rule broken. Each check walks one list of the manifest and compares it with itself and
 * with what is already registered. The order matters: pixel access is merged before actions are
 * judged, and actions are judged before the states and node types that refer to them. The registry
 * is only read, while the manifest's pixel access is changed along the way.
 */
#include "plugins/registry/contribution_checks.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/schema_validation.h"
#include "engine/brush/brush_parameters.h"
#include "plugins/catalog/brush_parameter_arguments.h"
#include "plugins/catalog/state_output_schemas.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/definitions/schema_subset.h"
#include "plugins/nodes/node_type_descriptor.h"
#include "plugins/registry/identifiers.h"
#include "plugins/registry/lookups.h"

namespace tavelu::plugins {

namespace {

using Ids = std::set<std::string, std::less<>>;
using Check = Result<void, std::string>;

constexpr std::size_t max_macro_steps = 256;
constexpr std::size_t max_node_types = 256;

Check refuse(std::string message) { return fail(std::move(message)); }

// Tests the id's form, the registry and this manifest's earlier entries. Only an id that passes
// the first two enters `seen`, so each list needs its own set.
bool is_new_id(std::string_view id, Ids& seen, bool registered) {
  return is_valid_plugin_id(id) && !registered && seen.insert(std::string(id)).second;
}

Check check_action_access(Manifest& manifest) {
  for (const auto& [key, access] : manifest.action_access) {
    const std::string& id = key;
    // Takes the first action with this id; a second one with the same id is refused later, in
    // check_actions.
    auto action = std::find_if(manifest.actions.begin(), manifest.actions.end(),
                               [&](const ActionDefinition& each) { return each.id == id; });
    if (action == manifest.actions.end()) return refuse("Action access references an unknown owned action: " + id);
    // Repeating the same access in both places is allowed; only a differing value is a conflict.
    if (action->pixel_access && *action->pixel_access != access)
      return refuse("Conflicting pixel access declarations: " + id);
    action->pixel_access = access;
  }
  return {};
}

Check check_actions(const PluginRegistry& registry, Manifest& manifest, const PluginLibrary* library) {
  Ids seen;
  const bool can_invoke = library && library->tables().plugin.invoke;
  for (ActionDefinition& action : manifest.actions) {
    if (!is_new_id(action.id, seen, registry.actions.contains(action.id)))
      return refuse("Invalid or duplicate action ID: " + action.id);
    // An empty step list adds nothing, so an action with no carrier sums to 0 and one with an
    // operation and steps sums to 2; both are refused.
    const int carriers = int{action.operation.has_value()} + int{!action.steps.empty()} + int{action.native.has_value()};
    if (carriers != 1) return refuse(action.id + " must specify exactly one of operation, steps or native");
    if (action.native && (!can_invoke || !is_valid_plugin_id(*action.native)))
      return refuse(action.id + " has no library or an invalid native handler");
    // Sees the merged value, so access declared in the manifest's separate map is held to the same
    // rule. An explicit `none` is accepted.
    if (action_is_read_only(action) && action.pixel_access && *action.pixel_access != PixelAccess::none)
      return refuse("Read-only actions cannot declare pixel writes: " + action.id);
    // Done after the read-only rule, which must judge what was declared and not a derived value.
    if (action.native) action.pixel_access = effective_pixel_access(action);
    // Counts direct steps only. The limit on operations after nested macros are expanded belongs
    // to the command index.
    if (action.steps.size() > max_macro_steps) return refuse("Macro action exceeds 256 steps");
    TAVELU_TRY(validate_schema_subset(action_input_schema(action)));
    if (action.output_schema) TAVELU_TRY(validate_schema_subset(*action.output_schema));
  }
  return {};
}

// Looks in the manifest first, then in the registry. Once check_actions has passed, no id is in
// both, so the order hides nothing. The pointer refers into one of the two and is null for an
// unknown id.
const ActionDefinition* find_action_for(const PluginRegistry& registry, const Manifest& manifest,
                                        std::string_view id) {
  for (const ActionDefinition& action : manifest.actions)
    if (action.id == id) return &action;
  const auto registered = registry.actions.find(id);
  return registered == registry.actions.end() ? nullptr : &registered->second;
}

Check check_states(const PluginRegistry& registry, const Manifest& manifest) {
  Ids seen;
  // The trailing dot keeps similar names apart: plugin `demo` may own `demo.size` but not
  // `demolition.size`.
  const std::string prefix = manifest.id + ".";
  for (const StateDefinition& state : manifest.states) {
    if (is_builtin_state_resource(state.id) || !state.id.starts_with(prefix) ||
        !is_new_id(state.id, seen, registry.states.contains(state.id)))
      return refuse("State IDs must be unique and within the plugin namespace: " + state.id);
    const ActionDefinition* action = find_action_for(registry, manifest, state.action);
    if (!action) return refuse("State " + state.id + " references an unknown action");
    if (!action_is_read_only(*action)) return refuse("State " + state.id + " must reference a read-only action");
    // A state's arguments are fixed in its definition, so they can be held against the action's
    // input schema once, here.
    if (auto valid = validate_json_value(action_input_schema(*action), state.args, "args"); !valid)
      return refuse("invalid_arguments: " + std::move(valid).error());
    TAVELU_TRY(validate_schema_subset(state.output_schema));
  }
  return {};
}

// The registry as node types see it: what earlier plugins registered and this
// plugin's own actions and states, which have passed their checks.
class PluginView final : public NodeTypeLookup {
 public:
  // Keeps references only, so the registry and the manifest must outlive the view.
  PluginView(const PluginRegistry& registry, const Manifest& manifest) : registry_(registry), manifest_(manifest) {}

  const ActionDefinition* find_action(std::string_view action_id) const override {
    return find_action_for(registry_, manifest_, action_id);
  }

  // Returns a copy of the schema, or nothing when neither the manifest nor the registry knows the
  // state.
  std::optional<json::Value> find_state_output_schema(std::string_view state_id) const override {
    for (const StateDefinition& state : manifest_.states)
      if (state.id == state_id) return state.output_schema;
    const auto registered = registry_.states.find(state_id);
    if (registered == registry_.states.end()) return std::nullopt;
    return registered->second.output_schema;
  }

 private:
  const PluginRegistry& registry_;
  const Manifest& manifest_;
};

Check check_node_types(const PluginRegistry& registry, const Manifest& manifest) {
  if (manifest.nodes.size() > max_node_types) return refuse("At most 256 explicit node types per plugin");
  const PluginView view(registry, manifest);
  Ids seen;
  for (const NodeTypeDefinition& node : manifest.nodes) {
    if (!is_valid_contribution_id(node.id, manifest.id) ||
        !is_new_id(node.id, seen, registry.node_types.contains(node.id)))
      return refuse("Invalid, duplicate or incorrectly namespaced node ID: " + node.id);
    // The description is built only to learn whether it can be; the result is dropped on success.
    auto described = describe_node_type(node, view, manifest.id);
    if (!described.ok()) return refuse(std::move(described).error());
  }
  return {};
}

Check check_tools(const PluginRegistry& registry, const Manifest& manifest, const PluginLibrary* library) {
  Ids seen;
  const bool has_tools_table = library && library->tables().tools;
  for (const ToolDefinition& tool : manifest.tools) {
    // A handler of 0 is refused even when the library has a tools table.
    if (tool.native && (!has_tools_table || *tool.native == 0))
      return refuse(tool.id + " has no point tool library or an invalid handler");
    // Null means the tool declares no parameters. Others are tried on the default brush
    // parameters, and only the error is used.
    if (!tool.parameters.is_null()) {
      auto applied = apply_brush_parameter_arguments(engine::default_brush_parameters(), tool.parameters);
      if (!applied.ok()) return refuse(applied.error().code + ": " + applied.error().message);
    }
    if (!is_new_id(tool.id, seen, registry.tools.contains(tool.id)))
      return refuse("Invalid or duplicate tool ID: " + tool.id);
  }
  return {};
}

Check check_panels(const PluginRegistry& registry, const Manifest& manifest) {
  Ids seen;
  std::set<std::uint32_t> hashes;
  // Starts with the adapters held by registered panels, so a built-in adapter can be claimed once
  // across all plugins, not just once per manifest.
  Ids adapters;
  for (const auto& [id, panel] : registry.panels)
    if (panel.builtin) adapters.insert(*panel.builtin);
  std::vector<std::string_view> registered_ids;
  for (const auto& [id, panel] : registry.panels) registered_ids.push_back(id);
  for (const PanelDefinition& panel : manifest.panels) {
    if (!is_new_id(panel.id, seen, registry.panels.contains(panel.id)))
      return refuse("Invalid or duplicate panel ID: " + panel.id);
    const std::uint32_t hash = panel_id_hash(panel.id);
    // Different ids can share a 32-bit hash, so unique ids are not enough. The hash must differ
    // from those of this manifest's earlier panels and of the registered ones.
    if (!hashes.insert(hash).second || hash_registry_ids(registered_ids, hash))
      return refuse("Persistent panel ID collision");
    if (panel.builtin) {
      if (is_free_panel_id(*panel.builtin)) return refuse("Unknown built-in panel adapter");
      if (!adapters.insert(*panel.builtin).second) return refuse("Duplicate built-in window adapter: " + *panel.builtin);
    }
  }
  return {};
}

}  // namespace

// A failure in a later check leaves the pixel access already merged into the manifest, so a
// refused manifest is not necessarily unchanged.
Result<void, std::string> check_plugin_contributions(const PluginRegistry& registry, Manifest& manifest,
                                                     const PluginLibrary* library) {
  TAVELU_TRY(check_action_access(manifest));
  TAVELU_TRY(check_actions(registry, manifest, library));
  TAVELU_TRY(check_states(registry, manifest));
  TAVELU_TRY(check_node_types(registry, manifest));
  TAVELU_TRY(check_tools(registry, manifest, library));
  TAVELU_TRY(check_panels(registry, manifest));
  return {};
}

}  // namespace tavelu::plugins
