#pragma once
// Where the paths a manifest names lead. A package's library and translation
// catalogs must stay inside its folder once every link is resolved; a path
// that leaves it is refused before anything is loaded or read from it.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins {

// Whether `path` is `folder` or lies below it, comparing whole components.
bool path_is_within(const std::filesystem::path& folder, const std::filesystem::path& path);

// The folder of a package: the manifest's parent (the plugin directory for a
// manifest lying in it), or the empty path.
std::filesystem::path package_folder(const std::filesystem::path& manifest_path);

// Every translation catalog resolves inside the package folder, as far as it
// exists ("Plugin locale file escapes its package directory").
Result<void, std::string> check_locale_paths(const std::filesystem::path& manifest_path, const Manifest& manifest);

}  // namespace tavelu::plugins
