/*
 * Sorts what lstat reports for a path into a PathKind; a link counts as a link even when its
 * target is gone.
 */
#include "platform/path_kind.h"

#include <sys/stat.h>

#include <cerrno>

namespace tavelu::platform {

PathKind path_kind_no_follow(const std::filesystem::path& path) {
  struct stat status {};
  // ENOTDIR means a parent in the path is not a folder.
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
  if (S_ISLNK(status.st_mode)) return PathKind::symbolic_link;
  if (S_ISREG(status.st_mode)) return PathKind::regular_file;
  if (S_ISDIR(status.st_mode)) return PathKind::directory;
  return PathKind::other;
}

}  // namespace tavelu::platform
