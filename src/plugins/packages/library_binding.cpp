/*
 * Resolves the library a manifest names to a real path inside the package folder, binds it, and
 * adds what its descriptor contributes to the manifest. The name is checked first, then the
 * resolved location, and only then is the library bound. The manifest is changed only after
 * binding has succeeded, so a failure leaves it as it was.
 */
#include "plugins/packages/library_binding.h"

#include <cctype>
#include <string_view>

#include "common/text_key.h"
#include "platform/dynamic_library.h"
#include "platform/file_system.h"
#include "plugins/packages/package_paths.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {

namespace {

namespace fs = std::filesystem;

// The casts are needed because std::tolower is undefined for negative char values.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// One plain file name whose extension is this platform's library suffix, in
// any letter case.
bool is_library_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  // "tools.so" and "Tools.SO" pass. ".so" has nothing before the dot, and "tools.so.1" ends in
  // ".1", so both are refused.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return equals_ignoring_case(name.substr(dot), platform::shared_library_suffix);
}

// The message names this platform's suffix, so it is written for it.
static_assert(platform::shared_library_suffix == ".so");
constexpr const char* library_name_message =
    tr_key("library must be a shared library file name ending in .so inside the plugin directory");

// Adds after the existing entries without looking for duplicates, and leaves moved-from elements
// in `from`.
template <typename T>
void append(std::vector<T>& to, std::vector<T>& from) {
  for (T& each : from) to.push_back(std::move(each));
}

}  // namespace

// `manifest.library` must be set, as it is read without a test.
Result<std::shared_ptr<const PluginLibrary>, std::string> bind_package_library(const fs::path& manifest_path,
                                                                               Manifest& manifest) {
  const std::string& library = *manifest.library;
  if (!is_library_file_name(library))
    return fail(std::string(library_name_message));
  auto folder = platform::canonical_path(package_folder(manifest_path));
  if (!folder.ok()) return fail(std::move(folder).error().text);
  auto path = platform::canonical_path(folder.value() / library);
  if (!path.ok()) return fail(format_io_error_message(path.error()));
  // A link named like the library that resolves elsewhere stops here, before
  // the file is opened.
  if (!path_is_within(folder.value(), path.value()))
    return fail(std::string("library cannot point outside the plugin directory"));

  Contributions contributions;
  // Hands back only the id and keeps the parsed contributions in the local above, where they wait
  // until binding has succeeded.
  auto read_descriptor = [&](std::string_view descriptor) -> Result<std::string, std::string> {
    auto read = parse_plugin_descriptor(descriptor);
    if (!read.ok()) return fail(read.error().message());
    contributions = std::move(read).value();
    return contributions.id;
  };
  // Passes the resolved path, the same one the containment check looked at, rather than the name
  // from the manifest.
  auto bound = bind_plugin_library(path->string(), manifest.id, read_descriptor);
  if (!bound.ok()) return fail(std::move(bound).error());
  append(manifest.actions, contributions.actions);
  append(manifest.tools, contributions.tools);
  append(manifest.panels, contributions.panels);
  append(manifest.states, contributions.states);
  append(manifest.nodes, contributions.nodes);
  return std::move(bound).value();
}

}  // namespace tavelu::plugins
