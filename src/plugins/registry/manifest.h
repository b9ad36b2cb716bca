#pragma once
// A plugin package's declaration, read from its manifest.json, and what its
// library's descriptor adds to it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plugins/registry/action_definition.h"
#include "plugins/registry/node_type_definition.h"
#include "plugins/registry/panel_definition.h"
#include "plugins/registry/state_definition.h"
#include "plugins/registry/tool_definition.h"

namespace tavelu::plugins {

// Maps are ordered by the bytes of their keys.
struct Manifest {
  std::uint32_t api_version = 0;
  std::string id;
  std::string name;
  std::optional<std::string> version;
  std::string description;
  std::optional<std::string> author;
  std::optional<std::string> min_host_version;
  // Language tag to a translation catalog's path inside the package.
  std::map<std::string, std::string> locales;
  // The author's switch: false keeps the package from loading.
  bool enabled = true;
  // `requires` is a keyword: the ids of the packages that load first.
  std::vector<std::string> requires_;
  // File name of the package's plugin library, inside its folder.
  std::optional<std::string> library;
  std::vector<ToolDefinition> tools;
  std::vector<ActionDefinition> actions;
  // Pixel access declared for one of the package's own actions.
  std::map<std::string, PixelAccess> action_access;
  std::vector<PanelDefinition> panels;
  std::vector<StateDefinition> states;
  std::vector<NodeTypeDefinition> nodes;

  bool operator==(const Manifest&) const = default;
};

// A plugin library's descriptor: the plugin's id and contributions of its own,
// appended to the manifest's lists when the library binds.
struct Contributions {
  std::string id;
  std::vector<ActionDefinition> actions;
  std::vector<ToolDefinition> tools;
  std::vector<PanelDefinition> panels;
  std::vector<StateDefinition> states;
  std::vector<NodeTypeDefinition> nodes;

  bool operator==(const Contributions&) const = default;
};

}  // namespace tavelu::plugins
