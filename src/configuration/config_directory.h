#pragma once
// The configuration folder of both programs: the one --config-dir names,
// else "TaVeLu" in the user's configuration base folder. It is created,
// private to its owner, where it is missing.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace tavelu::configuration {

inline constexpr const char* kSettingsFileName = "settings.json";

// The folder chosen from the command line's folder (if any) and the user's
// configuration base folder (if known), without touching the file system.
Result<std::filesystem::path, std::string> choose_config_directory(
    const std::optional<std::filesystem::path>& from_command_line,
    const std::optional<std::filesystem::path>& user_config_home);

// Where both programs keep their settings without --config-dir: the user's
// folder, else the program's own folder, else the current one, else the
// empty relative path.
std::filesystem::path default_config_directory();

// The chosen folder, created with mode 0700 where missing.
Result<std::filesystem::path, std::string> prepare_config_directory(
    const std::optional<std::filesystem::path>& from_command_line);

}  // namespace tavelu::configuration
