/*
 * Picks the configuration folder, preferring the command line to the user's configuration home;
 * one entry point falls back further when neither gives a folder, the other creates the folder or
 * reports an error.
 */
#include "configuration/config_directory.h"

#include <system_error>

#include "platform/process.h"
#include "platform/user_folders.h"

namespace tavelu::configuration {

Result<std::filesystem::path, std::string> choose_config_directory(
    const std::optional<std::filesystem::path>& from_command_line,
    const std::optional<std::filesystem::path>& user_config_home) {
  // An empty path counts as not given, so the search goes on.
  if (from_command_line && !from_command_line->empty()) return *from_command_line;
  if (user_config_home) return *user_config_home / "TaVeLu";
  return fail(std::string("No configuration folder: set HOME or XDG_CONFIG_HOME, or pass --config-dir"));
}

std::filesystem::path default_config_directory() {
  auto chosen = choose_config_directory(std::nullopt, platform::user_config_home());
  if (chosen.ok()) return std::move(chosen).value();
  auto executable = platform::executable_path();
  if (executable.ok() && executable->has_parent_path()) return executable->parent_path();
  std::error_code code;
  std::filesystem::path current = std::filesystem::current_path(code);
  // The error_code overload does not throw for a file system error; an empty path then tells the
  // caller that no folder was found.
  return code ? std::filesystem::path() : current;
}

Result<std::filesystem::path, std::string> prepare_config_directory(
    const std::optional<std::filesystem::path>& from_command_line) {
  auto folder = choose_config_directory(from_command_line, platform::user_config_home());
  if (!folder) return folder;
  auto created = platform::create_private_directories(folder.value());
  // A folder that cannot be created is an error here, with no fallback to another place.
  if (!created) return fail(std::move(created).error().text);
  return folder;
}

}  // namespace tavelu::configuration
