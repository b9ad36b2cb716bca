/*
 * Connects the session's registry interface to a plugins::PluginRegistry. The lookups hold only a
 * reference and read through it on every call, so a change to the registry shows in the next
 * answer. A library is handed out inside a wrapper that shares its ownership, so it stays alive
 * even when the registry drops its own share.
 */
#pragma once
// The session's lookups answered by the plugin registry of the installed
// packages.

#include <memory>

#include "application/session/session_registry.h"
#include "plugins/plugin_library.h"
#include "plugins/registry/registry.h"

namespace tavelu::application {

// A loaded plugin library as native steps reach it.
class LoadedPlugin : public NativePlugin {
 public:
  // The library must not be null, because library() dereferences it without a test.
  explicit LoadedPlugin(std::shared_ptr<const plugins::PluginLibrary> library) : library_(std::move(library)) {}
  // The reference is good only while some share of the library lives; a caller that needs it
  // longer takes bound_library() instead.
  const plugins::PluginLibrary& library() const { return *library_; }
  std::shared_ptr<const plugins::PluginLibrary> bound_library() const override { return library_; }

 private:
  std::shared_ptr<const plugins::PluginLibrary> library_;
};

// Reads the registry it is given, which must outlive it.
class PluginRegistryLookups final : public SessionRegistry {
 public:
  explicit PluginRegistryLookups(const plugins::PluginRegistry& registry) : registry_(registry) {}

  // Points into the registry, or is null for an unknown id; it must not be kept past a change that
  // removes the entry.
  const plugins::ActionDefinition* find_action(std::string_view action_id) const override;
  std::optional<NativeBinding> find_native_binding(std::string_view action_id) const override;
  std::shared_ptr<NativePlugin> find_loaded_plugin(std::string_view plugin_id) const override;
  std::shared_ptr<NativePlugin> find_compositing_plugin() const override;
  const plugins::ToolDefinition* find_tool(std::string_view tool_id) const override;
  std::optional<ToolRegistration> find_tool_registration(std::string_view tool_id) const override;
  std::optional<std::string> find_tool_owner(std::string_view tool_id) const override;
  void visit_tools(const std::function<void(const plugins::ToolDefinition&)>& visit) const override;
  void visit_actions(
      const std::function<void(const plugins::ActionDefinition&, std::optional<std::string_view> owner)>& visit)
      const override;
  void visit_states(const std::function<void(const plugins::StateDefinition&)>& visit) const override;
  void visit_node_types(
      const std::function<void(std::string_view id, const plugins::RegisteredNodeType&)>& visit) const override;
  std::vector<std::string> loaded_plugin_ids() const override;
  Result<json::Value> plugins_report() const override;
  std::vector<std::string> disabled_plugins() const override;
  Result<plugins::PluginPlan> plan_plugin_state(std::span<const std::string> disabled, std::string_view plugin_id,
                                                bool enabled) const override;
  bool has_panel(std::string_view panel_id) const override;
  json::Value panels_json() const override;

 private:
  // A reference member rules out assignment, and a temporary registry passed to the constructor
  // would leave it dangling.
  const plugins::PluginRegistry& registry_;
};

}  // namespace tavelu::application
