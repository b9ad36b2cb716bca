#pragma once
// The start-up load of the plugin registry: a new plugin directory receives
// the built-in manifests and libraries; every start then reads the packages,
// upgrades an older workbench manifest and builds the registry. Only the file
// system (or more than 128 manifests) fails the load as a whole.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"
#include "plugins/packages/builtin_manifests.h"
#include "plugins/registry/registry.h"
#include "plugins/registry/registry_build.h"

namespace tavelu::plugins {

struct StartupOptions {
  // The program's own plugin folder, holding the built-in libraries;
  // nothing when the program's location is unknown.
  std::optional<std::filesystem::path> program_plugins = program_plugin_folder();
  // Filled when given: where the time went.
  LoadTimings* timings = nullptr;
};

Result<PluginRegistry, ActionError> load_plugin_registry(const std::filesystem::path& directory,
                                                         std::vector<std::string> disabled,
                                                         const StartupOptions& options = {});

// The registry of the built-in manifests alone, their libraries found in
// the program's plugin folder, with the given disabled plugins; no
// directory is read or written.
PluginRegistry load_builtin_plugin_registry(const StartupOptions& options = {}, std::vector<std::string> disabled = {});

// What the application starts with: the loaded registry, or, when the load
// fails as a whole, the built-in one and the notice to show.
struct StartedRegistry {
  PluginRegistry registry;
  std::optional<std::string> notice;
};
StartedRegistry start_plugin_registry(const std::filesystem::path& directory, std::vector<std::string> disabled,
                                      const StartupOptions& options = {});

}  // namespace tavelu::plugins
