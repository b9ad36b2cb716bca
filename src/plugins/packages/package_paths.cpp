#include "plugins/packages/package_paths.h"

#include <iterator>

namespace tavelu::plugins {

namespace fs = std::filesystem;

bool path_is_within(const fs::path& folder, const fs::path& path) {
  auto inner = path.begin();
  for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
    // A trailing separator is an empty last component; it asks for nothing.
    if (outer->empty() && std::next(outer) == folder.end()) break;
    if (inner == path.end() || *inner != *outer) return false;
  }
  return true;
}

fs::path package_folder(const fs::path& manifest_path) { return manifest_path.parent_path(); }

}  // namespace tavelu::plugins
