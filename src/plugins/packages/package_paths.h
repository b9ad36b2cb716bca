#pragma once
// Where the paths a manifest names lead. A package's library must stay
// inside its folder once every link is resolved; a path that leaves it is
// refused before anything is loaded from it.

#include <filesystem>

namespace tavelu::plugins {

// Whether `path` is `folder` or lies below it, comparing whole components.
bool path_is_within(const std::filesystem::path& folder, const std::filesystem::path& path);

// The folder of a package: the manifest's parent (the plugin directory for a
// manifest lying in it), or the empty path.
std::filesystem::path package_folder(const std::filesystem::path& manifest_path);

}  // namespace tavelu::plugins
