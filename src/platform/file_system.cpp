#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "platform/atomic_file.h"

namespace tavelu::platform {

namespace {

namespace fs = std::filesystem;

auto os_failure(int number) { return fail(IoError::from_errno(number)); }
auto code_failure(const std::error_code& code) { return fail(IoError::from_error_code(code)); }

}  // namespace

Result<std::vector<fs::path>, IoError> list_directory(const fs::path& folder) {
  std::error_code code;
  fs::directory_iterator it(folder, code);
  if (code) return code_failure(code);
  std::vector<fs::path> entries;
  for (; it != fs::directory_iterator(); it.increment(code)) {
    if (code) return code_failure(code);
    entries.push_back(it->path());
  }
  if (code) return code_failure(code);
  return entries;
}

bool is_directory(const fs::path& path) {
  std::error_code code;
  return fs::is_directory(path, code);
}

bool is_file(const fs::path& path) {
  std::error_code code;
  const auto status = fs::status(path, code);
  return !code && fs::exists(status) && !fs::is_directory(status);
}

Result<void, IoError> path_metadata(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return os_failure(errno);
  return {};
}

Result<fs::path, IoError> canonical_path(const fs::path& path) {
  std::error_code code;
  fs::path resolved = fs::canonical(path, code);
  if (code) return code_failure(code);
  return resolved;
}

Result<fs::path, IoError> absolute_path(const fs::path& path) {
  if (path.is_absolute()) return path;
  std::error_code code;
  fs::path current = fs::current_path(code);
  if (code) return code_failure(code);
  return current / path;
}

Result<PathKind, IoError> path_kind_without_following(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return PathKind::missing;
    return os_failure(errno);
  }
  return S_ISREG(status.st_mode) ? PathKind::regular_file : PathKind::other;
}

bool is_directory_without_following(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Result<LimitedRead, IoError> read_file_limited(const fs::path& path, std::size_t max_bytes) {
  // Non-blocking, so a named pipe in place of a file fails instead of waiting.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return os_failure(errno);
  LimitedRead read;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int number = errno;
    ::close(descriptor);
    return os_failure(number);
  }
  if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > max_bytes) {
    ::close(descriptor);
    read.over_limit = true;
    return read;
  }
  const std::size_t wanted = max_bytes + 1;
  read.bytes.resize(S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 4096);
  std::size_t filled = 0;
  for (;;) {
    if (filled == read.bytes.size()) read.bytes.resize(std::min(wanted, read.bytes.size() * 2));
    const ssize_t got = ::read(descriptor, read.bytes.data() + filled, read.bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int number = errno;
      ::close(descriptor);
      return os_failure(number);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    if (filled >= wanted) break;
  }
  ::close(descriptor);
  read.bytes.resize(filled);
  if (filled > max_bytes) {
    read.bytes.clear();
    read.over_limit = true;
  }
  return read;
}

Result<void, IoError> create_directories(const fs::path& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return code_failure(code);
  return {};
}

Result<void, IoError> copy_file_replacing(const fs::path& source, const fs::path& target) {
  auto read = read_file_limited(source, std::size_t{1} << 31);
  if (!read.ok()) return fail(std::move(read).error());
  if (read->over_limit) return os_failure(EFBIG);
  // Programs starting together may refresh the same copy at once.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(read->bytes.data());
  return write_file_via_own_temp(target, std::span(bytes, read->bytes.size()));
}

Result<fs::path, IoError> create_own_folder(const fs::path& parent, std::string_view prefix) {
  for (;;) {
    fs::path folder = parent / own_name(prefix, "");
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
    if (errno != EEXIST) return os_failure(errno);
  }
}

Result<bool, IoError> place_folder(const fs::path& folder, const fs::path& target) {
  int moved = ::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  // A file system without the flag: a plain rename still refuses a folder
  // that holds anything and any other kind of file; only an empty folder
  // made in this very instant would be replaced, and it held nothing.
  if (moved != 0 && errno == EINVAL) moved = ::rename(folder.c_str(), target.c_str());
  if (moved != 0) {
    if (errno == EEXIST || errno == ENOTEMPTY || errno == ENOTDIR) return false;
    return os_failure(errno);
  }
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  const int descriptor = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return os_failure(errno);
  const int synced = ::fsync(descriptor);
  const int number = errno;
  ::close(descriptor);
  if (synced != 0) return os_failure(number);
  return true;
}

Result<void, IoError> remove_tree(const fs::path& folder) {
  std::error_code code;
  fs::remove_all(folder, code);
  if (code) return code_failure(code);
  return {};
}

Result<void, IoError> remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) return os_failure(errno);
  return {};
}

}  // namespace tavelu::platform
