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
          {builtin_assistant_library(*program_plugins), builtin_assistant_library(directory)}};
}

Result<void, ActionError> copy_library(const LibraryCopy& copy) {
  if (auto copied = platform::copy_file_replacing(copy.source, copy.target); !copied.ok())
    return fail(io_error(std::move(copied).error()));
  return {};
}

// A new directory: every built-in manifest and both libraries, when the
// program has them.
Result<void, ActionError> populate(const fs::path& directory, const std::optional<fs::path>& program_plugins) {
  if (auto made = platform::create_directories(directory); !made.ok()) return fail(io_error(std::move(made).error()));
  for (const BuiltinManifest& entry : builtin_manifests()) {
    const fs::path path = directory / entry.path;
    if (auto made = platform::create_directories(path.parent_path()); !made.ok())
      return fail(io_error(std::move(made).error()));
    TAVELU_TRY(write_text(path, entry.text));
  }
  for (const LibraryCopy& copy : library_copies(directory, program_plugins))
    if (platform::is_file(copy.source)) TAVELU_TRY(copy_library(copy));
  return {};
}

bool same_bytes(const fs::path& path, std::string_view expected) {
  auto read = platform::read_file_limited(path, expected.size());
  return read.ok() && !read->over_limit && read->bytes == expected;
}

// An existing directory keeps what it has, but a built-in file that is there
// and differs from the program's own is replaced, so new manifests never meet
// stale libraries. An older workbench manifest is left to the upgrade, which
// keeps its panels.
Result<void, ActionError> refresh(const fs::path& directory, const std::optional<fs::path>& program_plugins) {
  for (const BuiltinManifest& entry : builtin_manifests()) {
    const fs::path path = directory / entry.path;
    if (!platform::is_file(path) || same_bytes(path, entry.text)) continue;
    if (entry.id == "workbench") {
      PluginPackage on_disk = read_plugin_package(path);
      if (on_disk.manifest && is_older_workbench(*on_disk.manifest)) continue;
    }
    TAVELU_TRY(write_text(path, entry.text));
  }
  for (const LibraryCopy& copy : library_copies(directory, program_plugins)) {
    if (!platform::is_file(copy.target) || !platform::is_file(copy.source)) continue;
    auto source = platform::read_file_limited(copy.source, std::size_t{1} << 31);
    if (!source.ok()) return fail(io_error(std::move(source).error()));
    if (!same_bytes(copy.target, source->bytes)) TAVELU_TRY(copy_library(copy));
  }
  return {};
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
  TAVELU_TRY(fresh ? populate(directory, options.program_plugins) : refresh(directory, options.program_plugins));
  auto packages = discover_plugin_packages(directory);
  if (!packages.ok()) return fail(std::move(packages).error());
  if (options.timings) options.timings->reading += Clock::now() - started;
  // A directory without a single package would leave the program without
  // actions: the built-in registry serves instead.
  if (packages->empty()) return load_builtin_plugin_registry(options);
  upgrade_workbench_manifest(packages.value(), directory);
  return build_plugin_registry(std::move(packages).value(), directory, std::move(disabled), options.timings);
}

PluginRegistry load_builtin_plugin_registry(const StartupOptions& options) {
  const fs::path root = options.program_plugins.value_or(fs::path());
  return build_plugin_registry(builtin_packages(root), root, {}, options.timings);
}

StartedRegistry start_plugin_registry(const fs::path& directory, std::vector<std::string> disabled,
                                      const StartupOptions& options) {
  auto loaded = load_plugin_registry(directory, std::move(disabled), options);
  if (loaded.ok()) return {std::move(loaded).value(), std::nullopt};
  return {load_builtin_plugin_registry(options),
          "Plugin Directory Unavailable; Using Built-in Manifests: " + loaded.error().message};
}

}  // namespace tavelu::plugins
