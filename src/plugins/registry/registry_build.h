#pragma once
// Building the registry from the packages found: admission, the dependency
// order, each plugin's library, window commands and contribution checks,
// registration, and every package's final status. A plugin loads whole or
// not at all; the build itself never fails.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/packages/discovery.h"
#include "plugins/registry/contribution_checks.h"
#include "plugins/registry/registry.h"

namespace tavelu::plugins {

inline constexpr std::size_t max_plugin_windows = 128;

// Where a load's time went: preparing the directory and reading the
// manifests, binding libraries, and everything else of the build (checks,
// window commands, registration).
struct LoadTimings {
  std::chrono::nanoseconds reading{};
  std::chrono::nanoseconds checking{};
  std::chrono::nanoseconds binding{};
};

PluginRegistry build_plugin_registry(std::vector<PluginPackage> packages, std::filesystem::path directory,
                                     std::vector<std::string> disabled, LoadTimings* timings = nullptr);

// A manifest's five contribution counts, and its capability words.
std::map<std::string, std::uint32_t> count_contributions(const Manifest& manifest);
std::vector<std::string> manifest_capabilities(const Manifest& manifest);

}  // namespace tavelu::plugins
