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

// The base folder of per-user state: $XDG_STATE_HOME when it names an
// absolute path, else the home folder's ".local/state"; none when neither is
// known.
std::optional<std::filesystem::path> user_state_home();

// Creates the folder and every missing folder above it with mode 0700 (before
// the umask); folders that exist are left as they are.
Result<void, IoError> create_private_directories(const std::filesystem::path& folder);

// The folder when it is a real folder (not a symbolic link) that this user
// owns and that grants nothing to group or others; `label` names it in the
// refusal, which says what to do ("<label> <folder> is open to other users;
// run chmod 700 on it").
Result<std::filesystem::path, IoError> checked_private_folder(const std::filesystem::path& folder,
                                                              std::string_view label);

// This user's folder for files no other user may reach (sockets, live
// journals): $XDG_RUNTIME_DIR when it holds an absolute path, else "TaVeLu"
// in the user's state folder (user_state_home), made with its missing
// parents with mode 0700; never a name in the shared temporary folder, which
// another user could take first. Checked as checked_private_folder does.
Result<std::filesystem::path, IoError> private_runtime_directory(std::string_view label);

}  // namespace tavelu::platform
