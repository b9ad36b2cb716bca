#pragma once
// The desktop program's command line and the folders and files it derives
// from it. Every argument, the program path included, is compared whole
// with the option names; the first occurrence counts; an option's value is
// the argument after it, whatever it is, and an option standing last is
// absent; everything else is ignored.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelu::desktop {

inline constexpr std::string_view config_dir_option = "--config-dir";
inline constexpr std::string_view plugins_option = "--plugins";
inline constexpr std::string_view locales_dir_option = "--locales-dir";
inline constexpr std::string_view preview_option = "--preview";
inline constexpr std::string_view preview_settings_option = "--preview-settings";
inline constexpr std::string_view preview_bindings_option = "--preview-bindings";

struct DesktopOptions {
  std::optional<std::filesystem::path> config_dir;
  std::optional<std::filesystem::path> plugins;
  std::optional<std::filesystem::path> locales_dir;
  // Capture the window into this file once it has drawn, then close.
  std::optional<std::filesystem::path> preview;
  bool preview_settings = false;
  bool preview_bindings = false;

  bool operator==(const DesktopOptions&) const = default;
};

// `arguments` holds the program path first.
DesktopOptions read_desktop_options(std::span<const std::string> arguments);

struct AppLocations {
  // The folder of the program's own file; none when it cannot be told.
  std::optional<std::filesystem::path> program_folder;
  std::filesystem::path config_dir;
  std::filesystem::path settings_file;
  std::filesystem::path workspace_file;
  std::filesystem::path dock_layout_file;
  std::filesystem::path plugin_dir;
  std::optional<std::filesystem::path> locales_dir;

  bool operator==(const AppLocations&) const = default;
};

// `--config-dir`, else `default_config`; `--plugins`, else the program
// folder's "plugins" (the current folder's when the program's is unknown).
AppLocations derive_app_locations(const DesktopOptions& options,
                                  const std::optional<std::filesystem::path>& program_folder,
                                  const std::filesystem::path& default_config);

}  // namespace tavelu::desktop
