#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  fs::path temp = target;
  temp += ".tmp";
  return write_file_atomically(target, read->bytes, temp);
}

Result<void, IoError> remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) return os_failure(errno);
  return {};
}

}  // namespace tavelu::platform
