#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tavelu::platform {

namespace {

namespace fs = std::filesystem;

auto os_failure(int number) { return fail(IoError::from_errno(number)); }

// fsync on a descriptor; the descriptor is closed either way.
Result<void, IoError> sync_and_close(int descriptor) {
  const int synced = ::fsync(descriptor);
  const int sync_error = errno;
  if (::close(descriptor) != 0 && synced == 0 && errno != EINTR) return os_failure(errno);
  if (synced != 0) return os_failure(sync_error);
  return {};
}

// Makes a rename into the folder of `file` durable.
Result<void, IoError> sync_folder_of(const fs::path& file) {
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return os_failure(errno);
  return sync_and_close(descriptor);
}

// Flushes a regular file's data before it takes the target's name. Anything
// else (missing, a symlink, a pipe) is left to rename, which moves it or fails.
Result<void, IoError> flush_regular_file(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return {};
  }
  return sync_and_close(descriptor);
}

Result<void, IoError> write_all(int descriptor, std::span<const std::uint8_t> bytes) {
  // Single writes stay below what the kernel accepts in one call.
  constexpr std::size_t max_write = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), std::min(bytes.size(), max_write));
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (written == 0) return fail(IoError{"failed to write whole buffer"});
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

Result<void, IoError> replace_file_atomically(const fs::path& source, const fs::path& target) {
  TAVELU_TRY(flush_regular_file(source));
  if (::rename(source.c_str(), target.c_str()) != 0) return os_failure(errno);
  return sync_folder_of(target);
}

Result<void, IoError> write_file_atomically(const fs::path& target,
                                            std::span<const std::uint8_t> bytes,
                                            const fs::path& temp_path) {
  if (::unlink(temp_path.c_str()) != 0 && errno != ENOENT) return os_failure(errno);
  const int descriptor =
      ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return os_failure(errno);

  auto written = write_all(descriptor, bytes);
  if (!written.ok()) ::close(descriptor);
  else written = sync_and_close(descriptor);
  if (written.ok()) written = replace_file_atomically(temp_path, target);
  // After a successful move the name is gone already; otherwise it is ours.
  if (!written.ok()) ::unlink(temp_path.c_str());
  return written;
}

Result<void, IoError> write_file_atomically(const fs::path& target, std::string_view text,
                                            const fs::path& temp_path) {
  return write_file_atomically(
      target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), temp_path);
}

Result<std::optional<NewFile>, IoError> NewFile::create(const fs::path& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor >= 0) return std::optional<NewFile>(NewFile(descriptor));
  if (errno == EEXIST) return std::optional<NewFile>();
  return os_failure(errno);
}

NewFile::NewFile(NewFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

NewFile::~NewFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Result<void, IoError> NewFile::write_all(std::span<const std::uint8_t> bytes) {
  return platform::write_all(descriptor_, bytes);
}

Result<void, IoError> NewFile::finish() { return sync_and_close(std::exchange(descriptor_, -1)); }

}  // namespace tavelu::platform
