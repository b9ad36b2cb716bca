#pragma once
// Where per-user files live, and folders only their owner may enter.

#include <filesystem>
#include <optional>
#include <string_view>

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

// The folder when it is a real folder (not a symbolic link) that this user
// owns and that grants nothing to group or others; `label` names it in the
// refusal ("<label> <folder> is open to other users").
Result<std::filesystem::path, IoError> checked_private_folder(const std::filesystem::path& folder,
                                                              std::string_view label);

// This user's folder for files no other user may reach (sockets, live
// journals): $XDG_RUNTIME_DIR when it holds an absolute path, else
// "tavelu-<uid>" in the temporary folder ($TMPDIR when absolute, else /tmp),
// made with mode 0700 when missing; checked as checked_private_folder does.
Result<std::filesystem::path, IoError> private_runtime_directory(std::string_view label);

}  // namespace tavelu::platform
