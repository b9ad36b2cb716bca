/*
 * Lists the plugin directory, picks the manifest paths, sorts them and reads each into a package.
 * A manifest that cannot be used is recorded in its own package, so the others still load.
 */
#include "plugins/packages/discovery.h"

#include <algorithm>

#include "common/utf8.h"
#include "platform/file_system.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {

namespace {

namespace fs = std::filesystem;

// The text after the last dot is exactly "json", and that dot does not start
// the name.
bool names_a_manifest_file(const fs::path& path) {
  const std::string name = path.filename().string();
  // "a.json" passes; ".json", "json" and "a.JSON" do not.
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.compare(dot + 1, std::string::npos, "json") == 0;
}

}  // namespace

std::string manifest_failure_text(const json::Error& error) { return error.message(); }

// Size, encoding and syntax are tested in that order, and the first failure is the one reported.
// The path is moved into the package first, so the read must use the package's copy.
PluginPackage read_plugin_package(fs::path manifest_path) {
  PluginPackage package{std::move(manifest_path), std::nullopt, {}};
  auto read = platform::read_file_limited(package.manifest_path, max_manifest_bytes);
  if (!read.ok()) {
    package.failure = std::move(read).error().text;
    return package;
  }
  if (read->over_limit) {
    package.failure = "Plugin manifest exceeds 1 MB";
    return package;
  }
  if (!is_valid_utf8(read->bytes)) {
    package.failure = "Manifest is not valid UTF-8";
    return package;
  }
  auto manifest = parse_manifest(read->bytes);
  if (!manifest.ok()) {
    package.failure = manifest_failure_text(manifest.error());
    return package;
  }
  package.manifest = std::move(manifest).value();
  return package;
}

Result<std::vector<PluginPackage>, ActionError> discover_plugin_packages(const fs::path& root) {
  auto entries = platform::list_directory(root);
  if (!entries.ok()) return fail(action_error_from_io_error(std::move(entries).error()));
  std::vector<fs::path> taken;
  for (const fs::path& entry : entries.value()) {
    if (platform::is_directory(entry)) {
      fs::path manifest = entry / "manifest.json";
      if (platform::is_file(manifest)) {
        taken.push_back(std::move(manifest));
        // Without this, a folder named "x.json" that holds a manifest would be taken a second time
        // under its own name.
        continue;
      }
    }
    if (names_a_manifest_file(entry)) taken.push_back(entry);
  }
  // Component by component, each by its bytes.
  std::sort(taken.begin(), taken.end());
  // Tested before a manifest is opened: 128 paths pass, while 129 fail without one being read.
  // Unusable manifests count too.
  if (taken.size() > max_plugin_packages)
    return fail(new_action_error("plugin_limit", "At most 128 plugin packages can be loaded"));
  std::vector<PluginPackage> packages;
  packages.reserve(taken.size());
  for (fs::path& path : taken) packages.push_back(read_plugin_package(std::move(path)));
  return packages;
}

}  // namespace tavelu::plugins
