#include "plugins/packages/startup_load.h"

#include <chrono>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "plugins/packages/discovery.h"
#include "plugins/packages/workbench_upgrade.h"
#include "plugins/registry/manifest_reader.h"

namespace tavelu::plugins {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

ActionError io_error(IoError error) { return action_error_from_io_error(std::move(error)); }

Result<void, ActionError> write_text(const fs::path& path, std::string_view text) {
  fs::path temp = path;
  temp += ".tmp";
  if (auto written = platform::write_file_atomically(path, text, temp); !written.ok())
    return fail(io_error(std::move(written).error()));
  return {};
}

struct LibraryCopy {
  fs::path source;
  fs::path target;
};

std::vector<LibraryCopy> library_copies(const fs::path& directory, const std::optional<fs::path>& program_plugins) {
  if (!program_plugins) return {};
  return {{builtin_painting_library(*program_plugins), builtin_painting_library(directory)},
          {builtin_compositing_library(*program_plugins), builtin_compositing_library(directory)},
          {builtin_native_paint_library(*program_plugins), builtin_native_paint_library(directory)},
          {builtin_assistant_library(*program_plugins), builtin_assistant_library(directory)}};
}

Result<void, ActionError> copy_library(const LibraryCopy& copy) {
  if (auto copied = platform::copy_file_replacing(copy.source, copy.target); !copied.ok())
    return fail(io_error(std::move(copied).error()));
  return {};
}

// Every built-in manifest and the built-in libraries the program has, into
// a folder nobody else writes to.
Result<void, ActionError> fill(const fs::path& folder, const std::optional<fs::path>& program_plugins) {
  for (const BuiltinManifest& entry : builtin_manifests()) {
    const fs::path path = folder / entry.path;
    if (auto made = platform::create_directories(path.parent_path()); !made.ok())
      return fail(io_error(std::move(made).error()));
    TAVELU_TRY(write_text(path, entry.text));
  }
  for (const LibraryCopy& copy : library_copies(folder, program_plugins))
    if (platform::is_file(copy.source)) TAVELU_TRY(copy_library(copy));
  return {};
}

// A new directory appears whole or not at all: it is filled under a name of
// its own beside it and then takes its name. A program starting at the same
// moment thus finds either nothing there, and fills its own, or every
// built-in package; of several that fill at once the first to finish wins
// and the others drop their copies.
Result<void, ActionError> populate(const fs::path& directory, const std::optional<fs::path>& program_plugins) {
  fs::path target = directory.lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  if (auto made = platform::create_directories(parent); !made.ok()) return fail(io_error(std::move(made).error()));
  auto staging = platform::create_own_folder(parent, ".tavelu-plugins-");
  if (!staging.ok()) return fail(io_error(std::move(staging).error()));
  Result<void, ActionError> outcome = fill(*staging, program_plugins);
  bool placed = false;
  if (outcome.ok()) {
    auto moved = platform::place_folder(*staging, target);
    if (moved.ok())
      placed = *moved;
    else
      outcome = fail(io_error(std::move(moved).error()));
  }
  if (!placed) (void)platform::remove_tree(*staging);
  return outcome;
}

bool same_bytes(const fs::path& path, std::string_view expected) {
  auto read = platform::read_file_limited(path, expected.size());
  return read.ok() && !read->over_limit && read->bytes == expected;
}

// Why a stale copy stayed, reported under its package's manifest.
PluginDiagnostic refresh_notice(const LibraryCopy& copy, const ActionError& error) {
  return PluginDiagnostic{copy.target.parent_path() / "manifest.json",
                          "Built-in library was not refreshed: " + error.message};
}

// An existing directory keeps its packages and manifests as they are (a
// user's edits included), but a built-in library copy that differs from the
// program's own is replaced, so the manifests never meet a library of
// another build. A copy that cannot be replaced stays and is reported: a
// read-only folder must not stop the start.
std::vector<PluginDiagnostic> refresh(const std::optional<fs::path>& program_plugins, const fs::path& directory) {
  std::vector<PluginDiagnostic> notices;
  for (const LibraryCopy& copy : library_copies(directory, program_plugins)) {
    if (!platform::is_file(copy.target) || !platform::is_file(copy.source)) continue;
    auto source = platform::read_file_limited(copy.source, std::size_t{1} << 31);
    if (!source.ok()) {
      notices.push_back(refresh_notice(copy, io_error(std::move(source).error())));
      continue;
    }
    if (same_bytes(copy.target, source->bytes)) continue;
    if (auto copied = copy_library(copy); !copied.ok()) notices.push_back(refresh_notice(copy, copied.error()));
  }
  return notices;
}

std::vector<PluginPackage> builtin_packages(const fs::path& root) {
  std::vector<PluginPackage> packages;
  for (const BuiltinManifest& entry : builtin_manifests()) {
    PluginPackage package{root / entry.path, std::nullopt, {}};
    auto manifest = parse_manifest(entry.text);
    if (manifest.ok())
      package.manifest = std::move(manifest).value();
    else
      package.failure = manifest_failure_text(manifest.error());
    packages.push_back(std::move(package));
  }
  return packages;
}

}  // namespace

Result<PluginRegistry, ActionError> load_plugin_registry(const fs::path& directory, std::vector<std::string> disabled,
                                                         const StartupOptions& options) {
  const auto started = Clock::now();
  const bool fresh = !platform::path_metadata(directory).ok();
  std::vector<PluginDiagnostic> notices;
  if (fresh)
    TAVELU_TRY(populate(directory, options.program_plugins));
  else
    notices = refresh(options.program_plugins, directory);
  auto packages = discover_plugin_packages(directory);
  if (!packages.ok()) return fail(std::move(packages).error());
  if (options.timings) options.timings->reading += Clock::now() - started;
  // A directory without a single package would leave the program without
  // actions: the built-in registry serves instead, with the user's disabled
  // plugins (the default folder beside the program is such a directory).
  if (packages->empty()) return load_builtin_plugin_registry(options, std::move(disabled));
  upgrade_workbench_manifest(packages.value(), directory);
  PluginRegistry registry =
      build_plugin_registry(std::move(packages).value(), directory, std::move(disabled), options.timings);
  for (PluginDiagnostic& notice : notices) registry.diagnostics.push_back(std::move(notice));
  return registry;
}

PluginRegistry load_builtin_plugin_registry(const StartupOptions& options, std::vector<std::string> disabled) {
  const fs::path root = options.program_plugins.value_or(fs::path());
  return build_plugin_registry(builtin_packages(root), root, std::move(disabled), options.timings);
}

StartedRegistry start_plugin_registry(const fs::path& directory, std::vector<std::string> disabled,
                                      const StartupOptions& options) {
  auto loaded = load_plugin_registry(directory, std::move(disabled), options);
  if (loaded.ok()) return {std::move(loaded).value(), std::nullopt};
  // The emergency registry must start whatever the settings say.
  return {load_builtin_plugin_registry(options),
          "Plugin Directory Unavailable; Using Built-in Manifests: " + loaded.error().message};
}

}  // namespace tavelu::plugins
