#include "bin/headless_runtime.h"

#include <string_view>
#include <utility>

#include "application/brush/preset_library.h"
#include "application/startup/session_start.h"
#include "bin/console_errors.h"
#include "configuration/config_directory.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "plugins/packages/startup_load.h"

namespace tavelu::cli {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> executable_folder() {
  auto executable = platform::executable_path();
  if (!executable.ok() || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

fs::path default_config_directory() {
  auto chosen = configuration::choose_config_directory(std::nullopt, platform::user_config_home());
  if (chosen.ok()) return std::move(chosen).value();
  if (auto folder = executable_folder()) return *folder;
  std::error_code code;
  fs::path current = fs::current_path(code);
  return code ? fs::path() : current;
}

// "plugin <id>: <message>" for each plugin the registry could not load.
void write_plugin_reports(const plugins::PluginRegistry& registry, std::FILE* reports) {
  for (const plugins::PluginDiagnostic& diagnostic : registry.diagnostics) {
    std::string plugin = diagnostic.path.string();
    for (const plugins::PluginPackageStatus& package : registry.packages) {
      if (package.manifest != diagnostic.path) continue;
      plugin = package.id.value_or(package.name);
      break;
    }
    (void)write_stream(reports, "plugin " + plugin + ": " + diagnostic.message + "\n");
  }
}

// Every field of the painting section replaces the brush's; size, opacity,
// hardness and the colours stay as the session began.
void apply_painting_defaults(engine::Parameters& brush, const configuration::PaintingPreferences& painting) {
  const float radius = brush.radius;
  const float opacity = brush.opacity;
  const float hardness = brush.hardness;
  static_cast<engine::PresetParameters&>(brush) = painting.fields;
  brush.radius = radius;
  brush.opacity = opacity;
  brush.hardness = hardness;
}

bool settings_have_painting_section(const configuration::Settings& settings) {
  return settings.root.is_object() && settings.root.contains("painting");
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
      (config ? fs::path(*config) : default_config_directory()) / configuration::kSettingsFileName;
  return paths;
}

Result<std::unique_ptr<HeadlessRuntime>, std::string> start_headless_runtime(const HeadlessPaths& paths,
                                                                             std::FILE* reports) {
  auto settings = configuration::load_settings_file(paths.settings_file);
  // The file is named: it may be one the user never chose (the default
  // folder's) and every command stops on it.
  if (!settings.ok())
    return fail("Cannot use settings file " + paths.settings_file.string() + ": " + std::move(settings).error());
  const auto disabled = configuration::disabled_plugin_ids(settings.value());
  auto registry = plugins::load_plugin_registry(paths.plugins, {disabled.begin(), disabled.end()});
  if (!registry.ok()) return fail(error_line_text(registry.error()));
  write_plugin_reports(registry.value(), reports);

  auto runtime = std::make_unique<HeadlessRuntime>(std::move(settings).value(), std::move(registry).value());
  auto session = application::build_painting_session(runtime->registry, runtime->lookups,
                                                     application::headless_client);
  if (!session.ok()) return fail(error_line_text(session.error()));
  runtime->session = std::move(session).value();

  application::PaintingSession& live = runtime->session;
  live.native_host = &runtime->native_host;
  live.journal = &runtime->journal;
  // A fresh session has no per-session override of either to drop.
  live.selection_defaults = runtime->settings.selection;
  live.movement_defaults = runtime->settings.movement;
  if (settings_have_painting_section(runtime->settings))
    apply_painting_defaults(live.parameters, runtime->settings.painting);
  // Binds the session to this settings file, whose presets it now holds.
  if (auto presets = application::replace_preset_library(live, runtime->settings); !presets.ok())
    return fail(error_line_text(presets.error()));
  return runtime;
}

}  // namespace tavelu::cli
