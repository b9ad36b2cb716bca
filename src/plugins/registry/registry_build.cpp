/*
 * Turns the given packages into a registry. Each package first gets a status, and a readable
 * manifest is copied into the registry. Enabled and valid packages then wait until everything they
 * require is loaded, and Build takes them one at a time through binding, checks and registration,
 * recording failures as diagnostics. Statuses are settled last, because they are derived from the
 * diagnostics, the loaded list and the final manifests.
 */
#include "plugins/registry/registry_build.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>

#include "common/utf8.h"
#include "plugins/packages/library_binding.h"
#include "plugins/packages/manifest_checks.h"
#include "plugins/registry/command_index.h"
#include "plugins/registry/identifiers.h"
#include "plugins/windows/window_commands.h"

namespace tavelu::plugins {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// settle_status recognises a blocked package by the beginning of this text, so both places must
// change together.
constexpr std::string_view dependency_message = "Missing or cyclic dependencies: ";

bool contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Fills in what the manifest alone can tell and leaves the outcome to settle_status. An unreadable
// package has no id, and its manifest_enabled stays false.
PluginPackageStatus initial_status(const PluginPackage& package) {
  PluginPackageStatus status;
  status.manifest = package.manifest_path;
  if (!package.manifest) {
    status.name = lossy_utf8(package.manifest_path.filename().native());
    return status;
  }
  const Manifest& manifest = *package.manifest;
  status.name = manifest.name;
  status.description = manifest.description;
  status.requires_ = manifest.requires_;
  status.capabilities = manifest_capabilities(manifest);
  status.id = manifest.id;
  status.version = manifest.version;
  status.author = manifest.author;
  status.min_host_version = manifest.min_host_version;
  status.locales = manifest.locales;
  status.contributions = count_contributions(manifest);
  status.manifest_enabled = manifest.enabled;
  return status;
}

template <typename Definitions, typename Map>
void register_all(const Definitions& definitions, Map& map) {
  for (const auto& definition : definitions) map.insert_or_assign(definition.id, definition);
}

// Works on the caller's registry by reference, so each plugin is checked against those registered
// before it. The registry must outlive this object; timings may be null.
class Build {
 public:
  Build(PluginRegistry& registry, LoadTimings* timings) : registry_(registry), timings_(timings) {}

  void diagnose(const fs::path& path, std::string message) {
    registry_.diagnostics.push_back(PluginDiagnostic{path, std::move(message)});
  }

  // Runs one plugin through its steps; the first failure is its diagnostic,
  // and dropping `library` then unloads its module.
  void process(const fs::path& manifest_path, Manifest manifest) {
    auto failed = [&](std::string message) { diagnose(manifest_path, std::move(message)); };
    // Of two packages with one id, the first to load keeps it and the other fails here. An earlier
    // one that failed is not in the loaded list and does not stand in the way.
    if (manifest.api_version != 1 || !is_valid_plugin_id(manifest.id) || contains(registry_.loaded, manifest.id))
      return failed("Invalid plugin API version or duplicate ID");
    std::shared_ptr<const PluginLibrary> library;
    if (manifest.library) {
      const auto started = Clock::now();
      // Binding comes before the window limit and the contribution checks because the library's
      // own contributions join the manifest here. Its time is counted on failure too.
      auto bound = bind_package_library(manifest_path, manifest);
      if (timings_) timings_->binding += Clock::now() - started;
      if (!bound.ok()) return failed(std::move(bound).error());
      library = std::move(bound).value();
    }
    // With the limit at 128, 120 registered panels leave room for 8 more; a plugin with 9 fails.
    if (registry_.panels.size() + manifest.panels.size() > max_plugin_windows)
      return failed("At most 128 plugin windows can be registered");
    // Added before the check, so the window commands are checked and registered along with the
    // declared contributions.
    add_window_commands(manifest);
    if (auto checked = check_plugin_contributions(registry_, manifest, library.get());
        !checked.ok())
      return failed(std::move(checked).error());
    // Registration follows the steps that can fail, so a rejected plugin is not left half
    // registered.
    register_plugin(std::move(manifest), std::move(library));
  }

 private:
  void register_plugin(Manifest manifest, std::shared_ptr<const PluginLibrary> library) {
    const std::string id = manifest.id;
    if (library) registry_.libraries.insert_or_assign(id, std::move(library));
    registry_.loaded.push_back(id);
    for (const ToolDefinition& tool : manifest.tools) {
      if (tool.native) registry_.native_tools.insert_or_assign(tool.id, NativeToolHandler{id, *tool.native});
      registry_.tools.insert_or_assign(tool.id, tool);
    }
    for (const ActionDefinition& action : manifest.actions) {
      registry_.action_owners.insert_or_assign(action.id, id);
      if (action.native) registry_.native_actions.insert_or_assign(action.id, NativeActionHandler{id, *action.native});
      registry_.actions.insert_or_assign(action.id, action);
    }
    register_all(manifest.states, registry_.states);
    for (const NodeTypeDefinition& node : manifest.nodes)
      registry_.node_types.insert_or_assign(node.id, RegisteredNodeType{id, node});
    register_all(manifest.panels, registry_.panels);
    // The manifest copied at the start gives way to the final one, which owner lookups and
    // settle_status read. The move comes last because the loops above still need the lists.
    auto first = std::find_if(registry_.manifests.begin(), registry_.manifests.end(),
                              [&](const Manifest& each) { return each.id == id; });
    if (first != registry_.manifests.end()) *first = std::move(manifest);
  }

  PluginRegistry& registry_;
  LoadTimings* timings_;
};

// The order of the tests decides the outcome. An error comes first, since an unreadable manifest
// also has manifest_enabled false and would otherwise count as disabled. A package switched off
// both in its manifest and in the preferences reports "manifest".
void settle_status(PluginPackageStatus& status, const PluginRegistry& registry) {
  for (const PluginDiagnostic& diagnostic : registry.diagnostics) {
    // Matched by path, because a package whose manifest cannot be read has no id.
    if (diagnostic.path == status.manifest) {
      status.error = diagnostic.message;
      break;
    }
  }
  // Filled in whatever the outcome, so a disabled package also lists the requirements that did not
  // load.
  for (const std::string& id : status.requires_)
    if (!contains(registry.loaded, id)) status.blocked_by.push_back(id);
  if (status.error) {
    status.status = status.error->starts_with("Missing or cyclic dependencies:") ? PluginStatus::blocked
                                                                                 : PluginStatus::failed;
  } else if (!status.manifest_enabled) {
    status.status = PluginStatus::disabled;
    status.disabled_reason = "manifest";
  } else if (status.id && contains(registry.disabled, *status.id)) {
    status.status = PluginStatus::disabled;
    status.disabled_reason = "preferences";
  } else if (status.id && contains(registry.loaded, *status.id)) {
    status.status = PluginStatus::loaded;
    // The first counts came from the manifest as read. If it declares 2 actions and its library
    // adds 3, the final count is at least 5.
    const auto final_manifest = std::find_if(registry.manifests.begin(), registry.manifests.end(),
                                             [&](const Manifest& each) { return each.id == *status.id; });
    if (final_manifest != registry.manifests.end()) {
      status.contributions = count_contributions(*final_manifest);
      status.capabilities = manifest_capabilities(*final_manifest);
    }
  } else {
    status.status = PluginStatus::failed;
  }
}

}  // namespace

// All five keys are present even when a count is 0.
std::map<std::string, std::uint32_t> count_contributions(const Manifest& manifest) {
  const auto count = [](const auto& list) { return static_cast<std::uint32_t>(list.size()); };
  return {{"actions", count(manifest.actions)},
          {"nodes", count(manifest.nodes)},
          {"panels", count(manifest.panels)},
          {"states", count(manifest.states)},
          {"tools", count(manifest.tools)}};
}

std::vector<std::string> manifest_capabilities(const Manifest& manifest) {
  std::vector<std::string> capabilities;
  if (!manifest.locales.empty()) capabilities.emplace_back("locales");
  if (manifest.library) capabilities.emplace_back("native_library");
  if (std::any_of(manifest.panels.begin(), manifest.panels.end(),
                  [](const PanelDefinition& panel) { return panel.builtin.has_value(); }))
    capabilities.emplace_back("compiled_ui");
  return capabilities;
}

PluginRegistry build_plugin_registry(std::vector<PluginPackage> packages, fs::path directory,
                                     std::vector<std::string> disabled, LoadTimings* timings) {
  const auto started = Clock::now();
  // The timings may already hold binding time from before this call, so only the growth is
  // subtracted at the end.
  const auto bound_before = timings ? timings->binding : std::chrono::nanoseconds{};
  PluginRegistry registry;
  std::vector<PluginPackageStatus> statuses;
  statuses.reserve(packages.size());
  // Statuses and manifests are copied now, in package order, because processing later moves the
  // manifest out of its package.
  for (const PluginPackage& package : packages) {
    statuses.push_back(initial_status(package));
    if (package.manifest) registry.manifests.push_back(*package.manifest);
  }
  registry.disabled = std::move(disabled);
  registry.directory = std::move(directory);

  Build build(registry, timings);
  std::list<PluginPackage*> waiting;
  for (PluginPackage& package : packages) {
    if (!package.manifest) {
      build.diagnose(package.manifest_path, package.failure);
      continue;
    }
    // Switched-off packages are skipped before validation, so mistakes in them produce no
    // diagnostic.
    if (!package.manifest->enabled || contains(registry.disabled, package.manifest->id)) continue;
    if (auto valid = validate_plugin_manifest(*package.manifest); !valid.ok()) {
      build.diagnose(package.manifest_path, std::move(valid).error());
      continue;
    }
    waiting.push_back(&package);
  }

  // Each round loads the first waiting package whose requirements are all loaded, then searches
  // again from the front. If A requires C and the packages are A, B, C, they load as B, C, A. A
  // round removes a package or ends the loop, so it cannot run forever.
  while (!waiting.empty()) {
    const auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const PluginPackage* package) {
      const auto& requires_ = package->manifest->requires_;
      return std::all_of(requires_.begin(), requires_.end(),
                         [&](const std::string& id) { return contains(registry.loaded, id); });
    });
    if (ready == waiting.end()) {
      // What remains requires something absent, disabled, failed or part of a cycle. The message
      // names all requirements; blocked_by holds just the ones not loaded.
      for (const PluginPackage* package : waiting) {
        std::string message(dependency_message);
        const auto& requires_ = package->manifest->requires_;
        for (std::size_t i = 0; i < requires_.size(); ++i) message += (i ? ", " : "") + requires_[i];
        build.diagnose(package->manifest_path, std::move(message));
      }
      break;
    }
    PluginPackage* package = *ready;
    // Erased before processing, so a plugin that fails is not tried again, and those that require
    // it end up blocked.
    waiting.erase(ready);
    build.process(package->manifest_path, std::move(*package->manifest));
  }

  for (PluginPackageStatus& status : statuses) settle_status(status, registry);
  registry.packages = std::move(statuses);
  rebuild_registry_command_index(registry);
  // Time not spent binding counts as checking: a build of 50 ms with 30 ms of binding adds 20 ms.
  if (timings) timings->checking += (Clock::now() - started) - (timings->binding - bound_before);
  return registry;
}

}  // namespace tavelu::plugins
