/*
 * Owns one read-only descriptor and reads through it. open takes the descriptor and asks fstat
 * what it got; the later calls use the descriptor, not the path, so renaming or replacing the file
 * does not change what is read. read and rewind share the kernel's file position. A default-made
 * or moved-from object holds -1, which the destructor skips.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace tavelu::platform {

Result<InputFile, IoError> InputFile::open(const std::filesystem::path& path, bool follow_links) {
  // O_NONBLOCK stays set after the open: read on a pipe that has a writer but no data fails with
  // EAGAIN instead of waiting.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW);
  const int descriptor = ::open(path.c_str(), flags);
  if (descriptor < 0) return fail(IoError::from_errno(errno));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Kept before close, which may change errno.
    const int number = errno;
    ::close(descriptor);
    return fail(IoError::from_errno(number));
  }
  return InputFile(descriptor, S_ISREG(status.st_mode));
}

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), regular_(other.regular_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    regular_ = other.regular_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Result<std::size_t, IoError> InputFile::read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return fail(IoError::from_errno(errno));
  }
}

Result<void, IoError> InputFile::rewind() {
  if (::lseek(descriptor_, 0, SEEK_SET) < 0) return fail(IoError::from_errno(errno));
  return {};
}

Result<std::uint64_t, IoError> InputFile::size() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return fail(IoError::from_errno(errno));
  return static_cast<std::uint64_t>(status.st_size);
}

Result<std::filesystem::path, IoError> InputFile::opened_path() const {
  std::error_code code;
  // The kernel's own name for the descriptor. Once the file's name is removed, the text ends in "
  // (deleted)".
  std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor_), code);
  if (code) return fail(IoError::from_error_code(code));
  return path;
}

}  // namespace tavelu::platform
