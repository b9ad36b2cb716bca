#pragma once
// The lookups the executor, the planner and the dispatcher make in the plugin
// registry: action definitions, native bindings, loaded plugins, tools, and
// the report and planner of enabled plugins. The registry of the plugin
// packages answers them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "application/session/native_host.h"
#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"
#include "plugins/registry/disable_planner.h"
#include "plugins/registry/registry.h"
#include "plugins/registry/state_definition.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::application {

// The plugin library and handler a native action is bound to.
struct NativeBinding {
  std::string plugin_id;
  std::string handler;
};

// The plugin whose tools table runs a tool, and the tool's number in it.
struct ToolRegistration {
  std::string plugin_id;
  std::uint32_t tool_number = 0;
};

class SessionRegistry {
 public:
  virtual ~SessionRegistry() = default;

  // Exact, case-sensitive lookups; nothing when the id is unknown.
  virtual const plugins::ActionDefinition* find_action(std::string_view action_id) const = 0;
  virtual std::optional<NativeBinding> find_native_binding(std::string_view action_id) const = 0;
  virtual std::shared_ptr<NativePlugin> find_loaded_plugin(std::string_view plugin_id) const = 0;
  // The loaded plugin "compositing" when it provides the compositor.
  virtual std::shared_ptr<NativePlugin> find_compositing_plugin() const = 0;
  virtual const plugins::ToolDefinition* find_tool(std::string_view tool_id) const = 0;
  // Only tools a plugin library runs have one.
  virtual std::optional<ToolRegistration> find_tool_registration(std::string_view tool_id) const = 0;

  // The plugin whose manifest contributed the tool; nothing when none did.
  virtual std::optional<std::string> find_tool_owner(std::string_view) const { return std::nullopt; }
  // Every registered tool in ascending id order.
  virtual void visit_tools(const std::function<void(const plugins::ToolDefinition&)>&) const {}

  // Every action in ascending id order, with the plugin that registered it.
  virtual void visit_actions(
      const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view> owner)>& visit)
      const = 0;

  // Public states and declared node types, each in ascending id order, and
  // the loaded plugins in registry order; a registry without them has none.
  virtual void visit_states(const std::function<void(const plugins::StateDefinition&)>& visit) const;
  virtual void visit_node_types(
      const std::function<void(std::string_view id, const plugins::RegisteredNodeType&)>& visit) const;
  virtual std::vector<std::string> loaded_plugin_ids() const;

  virtual Result<json::Value> plugins_report() const = 0;
  virtual std::vector<std::string> disabled_plugins() const = 0;
  // Refuses ("plugin_plan") an invalid plugin id, a core plugin that cannot
  // be disabled, or invalid disabled ids.
  // What enabling or disabling one plugin would change; nothing is changed.
  virtual Result<plugins::PluginPlan> plan_plugin_state(std::span<const std::string> disabled,
                                                        std::string_view plugin_id, bool enabled) const = 0;

  // Registered panels: one by its exact id, and all of them as their JSON
  // objects in ascending id order.
  virtual bool has_panel(std::string_view) const { return false; }
  virtual json::Value panels_json() const { return json::Value::array(); }
};

}  // namespace tavelu::application
