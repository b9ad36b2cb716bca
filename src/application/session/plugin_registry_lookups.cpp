/*
 * Answers the session's questions from the registry's maps and lists without changing them. Single
 * lookups share one map helper, then either return a pointer into the registry or build a small
 * value from the entry. Visits walk a map in its own order, while reports, panels and plans are
 * handed on to functions of the plugins namespace.
 */
#include "application/session/plugin_registry_lookups.h"

#include "plugins/registry/lookups.h"
#include "plugins/registry/plugin_report.h"
#include "plugins/registry/registry_forms.h"

namespace tavelu::application {

namespace {

// Null stands for a missing id. A hit is the address of the value inside the map, not a copy, so
// it lasts only as long as that entry.
template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view id) {
  const auto found = map.find(id);
  return found != map.end() ? &found->second : nullptr;
}

// Makes a new wrapper on each call around the same shared library. Two lookups of one plugin
// therefore give different NativePlugin pointers, and only the libraries inside can be compared.
std::shared_ptr<NativePlugin> wrapped(std::shared_ptr<const plugins::PluginLibrary> library) {
  if (library == nullptr) return nullptr;
  return std::make_shared<LoadedPlugin>(std::move(library));
}

}  // namespace

const plugins::ActionDefinition* PluginRegistryLookups::find_action(std::string_view action_id) const {
  return find_in(registry_.actions, action_id);
}

std::optional<NativeBinding> PluginRegistryLookups::find_native_binding(std::string_view action_id) const {
  const plugins::NativeActionHandler* handler = find_in(registry_.native_actions, action_id);
  if (handler == nullptr) return std::nullopt;
  return NativeBinding{handler->plugin, handler->handler};
}

// Null has two causes here: no entry for the id, or an entry whose library pointer is null.
std::shared_ptr<NativePlugin> PluginRegistryLookups::find_loaded_plugin(std::string_view plugin_id) const {
  const auto* library = find_in(registry_.libraries, plugin_id);
  return library != nullptr ? wrapped(*library) : nullptr;
}

// The namespace must be spelled out, since the bare name would find this method itself.
std::shared_ptr<NativePlugin> PluginRegistryLookups::find_compositing_plugin() const {
  return wrapped(plugins::find_compositing_plugin(registry_));
}

const plugins::ToolDefinition* PluginRegistryLookups::find_tool(std::string_view tool_id) const {
  return plugins::find_tool_definition(registry_, tool_id);
}

std::optional<ToolRegistration> PluginRegistryLookups::find_tool_registration(std::string_view tool_id) const {
  const plugins::NativeToolHandler* handler = find_in(registry_.native_tools, tool_id);
  if (handler == nullptr) return std::nullopt;
  return ToolRegistration{handler->plugin, handler->handler};
}

// Tool owners are searched for among the "tools" contributions, unlike action owners, which have a
// map of their own.
std::optional<std::string> PluginRegistryLookups::find_tool_owner(std::string_view tool_id) const {
  return plugins::find_contribution_owner(registry_, "tools", tool_id);
}

void PluginRegistryLookups::visit_tools(const std::function<void(const plugins::ToolDefinition&)>& visit) const {
  for (const auto& [id, tool] : registry_.tools) visit(tool);
}

void PluginRegistryLookups::visit_actions(
    const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view> owner)>& visit)
    const {
  for (const auto& [id, definition] : registry_.actions) {
    // An action without an entry among the owners is still visited, with nullopt as its owner.
    // Otherwise the owner is a view of the registry's string, so a visitor that keeps it longer
    // than the registry does must copy it.
    const std::string* owner = find_in(registry_.action_owners, id);
    visit(definition, owner != nullptr ? std::optional<std::string_view>(*owner) : std::nullopt);
  }
}

void PluginRegistryLookups::visit_states(const std::function<void(const plugins::StateDefinition&)>& visit) const {
  for (const auto& [id, state] : registry_.states) visit(state);
}

void PluginRegistryLookups::visit_node_types(
    const std::function<void(std::string_view id, const plugins::RegisteredNodeType&)>& visit) const {
  for (const auto& [id, node] : registry_.node_types) visit(id, node);
}

std::vector<std::string> PluginRegistryLookups::loaded_plugin_ids() const { return registry_.loaded; }

Result<json::Value> PluginRegistryLookups::plugins_report() const { return plugins::plugins_report_json(registry_); }

std::vector<std::string> PluginRegistryLookups::disabled_plugins() const { return registry_.disabled; }

// Starts from the caller's disabled list and not from registry_.disabled, so a plan can build on
// choices the registry does not hold yet. The registry supplies only the manifests.
Result<plugins::PluginPlan> PluginRegistryLookups::plan_plugin_state(std::span<const std::string> disabled,
                                                                     std::string_view plugin_id,
                                                                     bool enabled) const {
  auto plan = plugins::set_plugin_disabled(registry_.manifests, disabled, plugin_id, enabled);
  // The planning error is wrapped as "plugin_plan", so callers see an action error like those of
  // other session calls.
  if (!plan.ok()) return fail(make_action_error("plugin_plan", std::move(plan).error()));
  return std::move(plan).value();
}

bool PluginRegistryLookups::has_panel(std::string_view panel_id) const { return registry_.panels.contains(panel_id); }

json::Value PluginRegistryLookups::panels_json() const {
  return plugins::write_panel_definitions_json(plugins::collect_registered_panels(registry_.panels));
}

}  // namespace tavelu::application
