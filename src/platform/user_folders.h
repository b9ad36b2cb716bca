#pragma once
// Where per-user files live, and folders only their owner may enter.

#include <filesystem>
#include <optional>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// The base folder of per-user configuration: $XDG_CONFIG_HOME when it names
// an absolute path, else the home folder's ".config"; none when neither is
// known.
std::optional<std::filesystem::path> user_config_home();

// Creates the folder and every missing folder above it with mode 0700 (before
// the umask); folders that exist are left as they are.
Result<void, IoError> create_private_directories(const std::filesystem::path& folder);

}  // namespace tavelu::platform
