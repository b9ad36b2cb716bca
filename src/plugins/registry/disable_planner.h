#pragma once
// Planning a change of the disabled plugins: enabling a plugin enables what
// it requires, disabling one disables what requires it, and the built-in core
// plugins stay on. Nothing running changes; the plan takes effect at the next
// start.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

struct PluginChange {
  std::string id;
  // True when the id left the disabled list.
  bool enabled = false;

  bool operator==(const PluginChange&) const = default;
};

struct PluginPlan {
  // Each id once, ascending by bytes.
  std::vector<std::string> disabled;
  // Every id whose state differs, ascending by bytes.
  std::vector<PluginChange> changes;
  bool restart_required = false;

  bool operator==(const PluginPlan&) const = default;
};

// The plugins a plan never disables.
inline constexpr std::array<std::string_view, 3> builtin_core_plugins = {"core", "painting", "workbench"};

// `manifests` are the registry's readable manifests; `disabled` may repeat ids.
Result<PluginPlan, std::string> set_plugin_disabled(std::span<const Manifest> manifests,
                                                    std::span<const std::string> disabled, std::string_view id,
                                                    bool enabled);

// {"disabled": [...], "changes": [{"id", "enabled"}...], "restart_required"}.
json::Value plugin_plan_to_value(const PluginPlan& plan);

}  // namespace tavelu::plugins
