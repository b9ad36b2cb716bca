#pragma once
// The registry the program builds from its built-in manifests, with the
// plugin libraries it carries in its own plugin folder, and the node types
// described from it: where a desktop test takes what the program's plugins
// register (categories, bindings, schemas, titles, access), so it never
// passes on records the program does not have. Built once per test program;
// a test that needs a changed record copies one.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "application/session/plugin_registry_lookups.h"
#include "application/workflows/node_descriptors.h"
#include "plugins/packages/startup_load.h"

namespace tavelu::test {

struct BuiltinRegistry {
  BuiltinRegistry() {
    plugins::StartupOptions options;
    // Where the desktop program finds its built-in libraries (the desktop
    // tests' App loads them from there too).
    options.program_plugins = std::filesystem::path(TAVELU_BINARY_DIR "/bin/plugins");
    registry = plugins::load_builtin_plugin_registry(options);
    node_types = application::collect_node_descriptors(lookups);
  }
  BuiltinRegistry(const BuiltinRegistry&) = delete;
  BuiltinRegistry& operator=(const BuiltinRegistry&) = delete;

  plugins::PluginRegistry registry;
  application::PluginRegistryLookups lookups{registry};
  application::NodeDescriptorMap node_types;
};

inline const BuiltinRegistry& builtin_registry() {
  static const std::unique_ptr<BuiltinRegistry> loaded = [] {
    auto built = std::make_unique<BuiltinRegistry>();
    for (const auto& diagnostic : built->registry.diagnostics)
      ADD_FAILURE() << diagnostic.path << ": " << diagnostic.message;
    return built;
  }();
  return *loaded;
}

// Every node type the program describes: the compositing package's image
// types, one per action ("action.") and one per public state ("state.").
inline const application::NodeDescriptorMap& builtin_node_types() { return builtin_registry().node_types; }

}  // namespace tavelu::test
