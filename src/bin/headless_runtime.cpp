/*
 * Builds the runtime that console commands run on without a desktop program. headless_paths turns
 * the options into two paths, and start_headless_runtime follows them: it reads the settings,
 * loads the plugins, starts the session and copies the settings into it. The first failure ends
 * the start with its text, but a single plugin's diagnostic is only reported and the start goes
 * on.
 */
#include "bin/headless_runtime.h"

#include <string_view>
#include <utility>

#include "application/brush/preset_library.h"
#include "bin/console_errors.h"
#include "configuration/config_directory.h"
#include "platform/process.h"
#include "plugins/packages/startup_load.h"

namespace tavelu::cli {

namespace {

namespace fs = std::filesystem;

// Nothing when the path is unknown or has no parent; the default plugins folder then becomes the
// relative "plugins", looked up in the current directory.
std::optional<fs::path> executable_folder() {
  auto executable = platform::executable_path();
  if (!executable.ok() || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

// "plugin <id>: <message>" for each plugin the registry could not load.
void write_plugin_reports(const plugins::PluginRegistry& registry, std::FILE* reports) {
  for (const plugins::PluginDiagnostic& diagnostic : registry.diagnostics) {
    // The path names the plugin when no package has this manifest; otherwise its id does, or the
    // package name if it has no id.
    std::string plugin = diagnostic.path.string();
    for (const plugins::PluginPackageStatus& package : registry.packages) {
      if (package.manifest != diagnostic.path) continue;
      plugin = package.id.value_or(package.name);
      break;
    }
    (void)write_stream(reports, "plugin " + plugin + ": " + diagnostic.message + "\n");
  }
}

}  // namespace

HeadlessPaths headless_paths(const CommandLine& command_line) {
  HeadlessPaths paths;
  if (auto plugins = command_line.option_value(plugins_option))
    paths.plugins = fs::path(*plugins);
  else
    paths.plugins = executable_folder().value_or(fs::path()) / "plugins";
  const auto config = command_line.option_value(config_dir_option);
  paths.settings_file =
      (config ? fs::path(*config) : configuration::default_config_directory()) / configuration::kSettingsFileName;
  return paths;
}

Result<std::unique_ptr<HeadlessRuntime>, std::string> start_headless_runtime(const HeadlessPaths& paths,
                                                                             std::FILE* reports) {
  auto settings = configuration::load_settings_file(paths.settings_file);
  // The file is named: it may be one the user never chose (the default
  // folder's) and every command stops on it.
  if (!settings.ok())
    return fail("Cannot use settings file " + paths.settings_file.string() + ": " + settings.error().text());
  // The disabled ids come from the settings, which is why the settings are read before the
  // registry is loaded.
  const auto disabled = configuration::disabled_plugin_ids(settings.value());
  auto registry = plugins::load_plugin_registry(paths.plugins, {disabled.begin(), disabled.end()});
  if (!registry.ok()) return fail(error_line_text(registry.error()));
  write_plugin_reports(registry.value(), reports);

  // Both values are moved into the runtime, so the code below reads the settings only through
  // runtime->settings. The session starts once the runtime is at its heap address; returning moves
  // the pointer, not the runtime.
  auto runtime = std::make_unique<HeadlessRuntime>(std::move(settings).value(), std::move(registry).value());
  if (auto started = application::start_runtime_session(*runtime, application::headless_client); !started.ok())
    return fail(error_line_text(started.error()));

  application::PaintingSession& live = runtime->session;
  // A fresh session has no per-session override of either to drop.
  live.selection_defaults = runtime->settings.selection;
  live.movement_defaults = runtime->settings.movement;
  // Without a painting section the session keeps the parameters it started with.
  if (application::settings_have_painting_section(runtime->settings))
    application::apply_painting_preferences(live.parameters, runtime->settings.painting);
  // Binds the session to this settings file, whose presets it now holds.
  if (auto presets = application::replace_preset_library(live, runtime->settings); !presets.ok())
    return fail(error_line_text(presets.error()));
  return runtime;
}

}  // namespace tavelu::cli
