#pragma once
// The entries of the toolbox: the built-in modes, then the registered
// tools; the order the user's tool_order asks for, kept until it changes;
// and which entry is the tool in use. The settings window lists the same
// tools sorted by group.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/requests/requests_state.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

struct App;

struct ToolboxEntry {
  std::string id;
  // English; shown through the owning plugin's catalog.
  std::string title;
  std::optional<std::string> plugin;
  std::uint32_t icon = 0;
  bool operator==(const ToolboxEntry&) const = default;
};

using ToolboxList = std::shared_ptr<const std::vector<ToolboxEntry>>;

struct ToolboxState {
  // tool_order as it was when `list` was built; no list before the first.
  std::vector<std::string> order_key;
  ToolboxList list;
};

// "move", "fill", "gradient", the five selection modes, then every tool of
// the loaded plugins that is not a brush preset, in manifest order.
std::vector<ToolboxEntry> collect_toolbox_entries(const plugins::PluginRegistry& registry);

// The tools the settings window's Tools Icons block orders, by group: each
// loaded plugin's tools that are not brush presets (in manifest order, the
// icon of their kind), and the built-in modes whose action a loaded plugin
// provides; a plugin tool of a group stays before the built-in of the same.
std::vector<ToolboxEntry> list_toolbar_tools(const plugins::PluginRegistry& registry);

// The ids of `order` first (each once, unknown ids skipped), then the rest.
std::vector<ToolboxEntry> order_toolbox_entries(std::vector<ToolboxEntry> entries,
                                                const std::vector<std::string>& order);

// The cached list, rebuilt when tool_order changed or the cache is empty.
ToolboxList ordered_toolbox_entries(App& app);

struct ActiveToolFacts {
  ToolboxMode mode = ToolboxMode::paint;
  std::string_view current_tool;
  const plugins::IdMap<plugins::ToolDefinition>* tools = nullptr;
};

bool is_active_tool(const ActiveToolFacts& facts, std::string_view id);
ActiveToolFacts active_tool_facts(const App& app);

}  // namespace tavelu::desktop
