/*
 * Reads the program's arguments into DesktopOptions and works out from these where the app keeps
 * its files. Both steps are pure lookups and path building: neither checks here that a path
 * exists.
 */
#include "desktop/app/desktop_options.h"

#include <algorithm>

#include "configuration/config_directory.h"
#include "desktop/docking/workspace_layouts.h"
#include "desktop/workspace/workspace_file.h"

namespace tavelu::desktop {

namespace {

bool has_flag(std::span<const std::string> arguments, std::string_view option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

// The next argument is taken even if it looks like an option: "--config-dir --plugins x" gives the
// configuration folder "--plugins" and the plugin folder "x".
std::optional<std::filesystem::path> value_of(std::span<const std::string> arguments, std::string_view option) {
  const auto found = std::find(arguments.begin(), arguments.end(), option);
  if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
  return std::filesystem::path(*(found + 1));
}

}  // namespace

DesktopOptions read_desktop_options(std::span<const std::string> arguments) {
  DesktopOptions options;
  options.config_dir = value_of(arguments, config_dir_option);
  options.plugins = value_of(arguments, plugins_option);
  options.locales_dir = value_of(arguments, locales_dir_option);
  options.preview = value_of(arguments, preview_option);
  options.preview_settings = has_flag(arguments, preview_settings_option);
  options.preview_bindings = has_flag(arguments, preview_bindings_option);
  return options;
}

AppLocations derive_app_locations(const DesktopOptions& options,
                                  const std::optional<std::filesystem::path>& program_folder,
                                  const std::filesystem::path& default_config) {
  AppLocations locations;
  locations.program_folder = program_folder;
  locations.config_dir = options.config_dir.value_or(default_config);
  // The workspace and dock layout paths are derived from this one, so it has to be set before
  // them.
  locations.settings_file = locations.config_dir / configuration::kSettingsFileName;
  locations.workspace_file = workspace_file_path(locations.settings_file);
  locations.dock_layout_file = dock_layout_file_path(locations.settings_file);
  // A folder given by option is used as it stands; "plugins" is appended only to the program
  // folder. An unknown program folder counts as an empty path, which leaves the relative path
  // "plugins".
  locations.plugin_dir = options.plugins.value_or(program_folder.value_or(std::filesystem::path()) / "plugins");
  locations.locales_dir = options.locales_dir;
  return locations;
}

}  // namespace tavelu::desktop
