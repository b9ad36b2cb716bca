#include "plugins/packages/package_paths.h"

#include <system_error>

#include "common/action_error.h"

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

Result<void, std::string> check_locale_paths(const fs::path& manifest_path, const Manifest& manifest) {
  if (manifest.locales.empty()) return {};
  // As far as they exist, links resolved: a package folder need not exist
  // (the built-in registry names folders beside the program that may not).
  std::error_code code;
  const fs::path folder = fs::weakly_canonical(fs::absolute(package_folder(manifest_path), code), code);
  if (code) return fail(IoError::from_error_code(code).text);
  for (const auto& [language, path] : manifest.locales) {
    // A missing tail cannot leave: the path is relative and has no ".."
    // (the manifest checks saw to that).
    const fs::path resolved = fs::weakly_canonical(folder / path, code);
    if (code || !path_is_within(folder, resolved))
      return fail(std::string("Plugin locale file escapes its package directory"));
  }
  return {};
}

}  // namespace tavelu::plugins
