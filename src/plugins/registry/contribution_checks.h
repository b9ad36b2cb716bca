#pragma once
// The checks of one plugin's contributions against the catalog's rules and
// what earlier plugins registered: action access, actions, states, node
// types, tools and panels, in that order. The first violation is the
// plugin's one message; nothing is registered unless every check passes.

#include <string>

#include "common/result.h"
#include "plugins/plugin_library.h"
#include "plugins/registry/registry.h"

namespace tavelu::plugins {

// Checks the plugin's final lists (its manifest's, its library's, its window
// commands) and settles their pixel access: the manifest's action access is
// merged into its actions, and a native action's becomes its effective one.
// `library` is the plugin's bound library, or null.
Result<void, std::string> check_plugin_contributions(const PluginRegistry& registry, Manifest& manifest,
                                                     const PluginLibrary* library);

}  // namespace tavelu::plugins
