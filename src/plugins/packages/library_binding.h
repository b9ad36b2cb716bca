#pragma once
// Binding a package's plugin library: found inside the package folder, loaded,
// its tables bound, and its descriptor's contributions appended to the
// manifest's lists.

#include <filesystem>
#include <memory>
#include <string>

#include "common/result.h"
#include "plugins/plugin_library.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

// The manifest names a library. On success its lists end with the library's
// own contributions; on failure nothing stays loaded and the manifest is
// unchanged.
Result<std::shared_ptr<const PluginLibrary>, std::string> bind_package_library(
    const std::filesystem::path& manifest_path, Manifest& manifest);

}  // namespace tavelu::plugins
