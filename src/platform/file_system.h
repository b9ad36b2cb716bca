#pragma once
// The file-system services of the plugin directory: listing a folder, asking
// what a path is, resolving links, reading a file within a size limit, and
// making folders and copies. Links are followed unless a function says not.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// The folder's entries as folder / name, in the order the system lists them.
Result<std::vector<std::filesystem::path>, IoError> list_directory(const std::filesystem::path& folder);

// What a path names, links followed; anything that cannot be asked (a
// dangling link, no access) is neither.
bool is_directory(const std::filesystem::path& path);
bool is_file(const std::filesystem::path& path);
// Whether the path's metadata can be read at all (links followed).
Result<void, IoError> path_metadata(const std::filesystem::path& path);

// Absolute, every link resolved; the path must exist.
Result<std::filesystem::path, IoError> canonical_path(const std::filesystem::path& path);
// Absolute: unchanged when it is, else under the current folder.
Result<std::filesystem::path, IoError> absolute_path(const std::filesystem::path& path);

// What the name itself is, a symbolic link not followed: nothing there, a
// regular file, or anything else (folder, link, device, pipe, socket).
enum class PathKind : std::uint8_t { missing, regular_file, other };
Result<PathKind, IoError> path_kind_without_following(const std::filesystem::path& path);
// Whether the name itself is a folder, a symbolic link not followed.
bool is_directory_without_following(const std::filesystem::path& path);

// A file read whole unless it is longer than max_bytes: a file whose size is
// over the limit is not read at all, and no more than max_bytes + 1 bytes are
// ever read (for a file that grows while it is read).
struct LimitedRead {
  std::string bytes;
  bool over_limit = false;
};
Result<LimitedRead, IoError> read_file_limited(const std::filesystem::path& path, std::size_t max_bytes);

// Creates the folder and every missing parent; an existing folder is fine.
Result<void, IoError> create_directories(const std::filesystem::path& folder);
// Copies a file over `target`, replacing it whole.
Result<void, IoError> copy_file_replacing(const std::filesystem::path& source, const std::filesystem::path& target);

// A new empty folder in `parent` under a name of its own (own_name with
// `prefix`), made as create_directories makes folders, for filling before
// it takes its final name with place_folder.
Result<std::filesystem::path, IoError> create_own_folder(const std::filesystem::path& parent, std::string_view prefix);
// Gives `folder` the name `target` when nothing has that name yet, and
// makes the move durable; false, the folder left as it is, when something
// has. Both names in one file system.
Result<bool, IoError> place_folder(const std::filesystem::path& folder, const std::filesystem::path& target);
// Removes a folder and everything in it (links removed, never followed).
Result<void, IoError> remove_tree(const std::filesystem::path& folder);

// Removes a file or link by name (never what a link points to).
Result<void, IoError> remove_file(const std::filesystem::path& path);

}  // namespace tavelu::platform
