/*
 * Finds the user's folders from environment variables, falling back on the home folder, and makes
 * or checks a private folder for runtime files. The runtime folder is XDG_RUNTIME_DIR when that is
 * usable, and otherwise one created under the state folder. Either way it is returned only after
 * its type, owner and mode have been checked.
 */
#include "platform/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavelu::platform {
namespace {

std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // An empty or relative value counts as unset; a relative one would name another folder whenever
  // the working directory changed.
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> home_folder() {
  if (auto home = absolute_variable("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a return of 0 with `found` null, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return std::nullopt;
  // `pw_dir` points into `buffer`, so the path must take its copy before this returns.
  return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> user_config_home() {
  if (auto base = absolute_variable("XDG_CONFIG_HOME")) return base;
  if (auto home = home_folder()) return *home / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> user_state_home() {
  if (auto base = absolute_variable("XDG_STATE_HOME")) return base;
  if (auto home = home_folder()) return *home / ".local" / "state";
  return std::nullopt;
}

Result<void, IoError> create_private_directories(const std::filesystem::path& folder) {
  // Walk down from the top, creating what is missing.
  std::filesystem::path partial;
  for (const auto& component : folder) {
    partial /= component;
    // For "/a/b" the components are "/", "a" and "b": the root is skipped, and mkdir gets "/a" and
    // then "/a/b". A trailing slash adds an empty component, skipped as well.
    if (component == partial.root_path() || component.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    const int number = errno;
    // Creating first and asking afterwards means a folder that another process makes at the same
    // moment is accepted, not reported as an error.
    if (number != EEXIST) return fail(IoError::from_errno(number));
    struct stat status {};
    // stat follows links, so a link to a folder is accepted as a step on the way.
    if (::stat(partial.c_str(), &status) != 0) return fail(IoError::from_errno(errno));
    if (!S_ISDIR(status.st_mode)) return fail(IoError::from_errno(ENOTDIR));
  }
  return {};
}

Result<std::filesystem::path, IoError> checked_private_folder(const std::filesystem::path& folder,
                                                              std::string_view label) {
  const std::string name = std::string(label) + " " + folder.string();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    const int number = errno;
    // This second look only picks the wording of the message; the call fails whatever it finds.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0) {
      if (S_ISLNK(status.st_mode))
        return fail(IoError{name + " is a symbolic link; remove the link, and a private folder is made there"});
      if (!S_ISDIR(status.st_mode))
        return fail(IoError{name + " is not a folder; move it away, and a private folder is made there"});
    }
    return fail(IoError{name + " cannot be opened: " + IoError::from_errno(number).text});
  }
  struct stat status {};
  // Asked of the open descriptor, so owner and mode are those of the folder that was opened, even
  // if the name has since moved to another.
  const bool got = ::fstat(descriptor, &status) == 0;
  const int number = errno;
  ::close(descriptor);
  if (!got) return fail(IoError::from_errno(number));
  if (status.st_uid != ::geteuid())
    return fail(IoError{name + " belongs to another user; remove it, or set XDG_RUNTIME_DIR to a folder of your own"});
  // The mask 077 covers the group's and others' bits: 0700 gives 0 and passes, while 0750 leaves
  // 050 and is refused.
  if ((status.st_mode & 077) != 0) return fail(IoError{name + " is open to other users; run chmod 700 on it"});
  return folder;
}

Result<std::filesystem::path, IoError> private_runtime_directory(std::string_view label) {
  if (auto runtime = absolute_variable("XDG_RUNTIME_DIR")) return checked_private_folder(*runtime, label);
  // Not the shared temporary folder: a name there is anyone's to take
  // first. Under this user's home no one else can make it.
  const std::optional<std::filesystem::path> state = user_state_home();
  if (!state)
    return fail(IoError{std::string(label) +
                        " has no place: neither XDG_RUNTIME_DIR nor a home folder is set; set XDG_RUNTIME_DIR to a "
                        "folder only you can enter"});
  const std::filesystem::path folder = *state / "TaVeLu";
  // A folder that already exists keeps its mode here, so one left open to others is refused by the
  // check below.
  if (auto made = create_private_directories(folder); !made.ok())
    return fail(IoError{std::string(label) + " " + folder.string() + " cannot be made: " + made.error().text});
  return checked_private_folder(folder, label);
}

}  // namespace tavelu::platform
