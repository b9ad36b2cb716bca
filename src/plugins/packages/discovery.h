#pragma once
// Finding the packages in the plugin directory: one folder per package with
// its manifest.json, or a manifest file lying in the directory itself.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

inline constexpr std::size_t max_plugin_packages = 128;
inline constexpr std::size_t max_manifest_bytes = 1048576;

// One manifest found: its path and either what it reads as or why it cannot
// be read.
struct PluginPackage {
  std::filesystem::path manifest_path;
  std::optional<Manifest> manifest;
  // Set exactly when there is no manifest.
  std::string failure;
};

// A manifest's text: "Plugin manifest exceeds 1 MB" when longer than the
// limit, the reader's message with its position when it does not parse.
PluginPackage read_plugin_package(std::filesystem::path manifest_path);

// The packages of the directory in ascending path order. Only a directory
// that cannot be listed, or more than 128 manifests (code "plugin_limit"),
// fail the whole call; a manifest that cannot be read is a package with its
// failure.
Result<std::vector<PluginPackage>, ActionError> discover_plugin_packages(const std::filesystem::path& root);

// How a reader's fault becomes a package's failure text.
std::string manifest_failure_text(const json::Error& error);

}  // namespace tavelu::plugins
