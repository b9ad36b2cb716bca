#include "platform/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavelu::platform {

Result<std::string, IoError> read_file_prefix(const std::filesystem::path& path, std::size_t max_bytes) {
  // Opened without waiting, so a named pipe without a writer reads as
  // empty instead of holding the caller; reads then wait as usual.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return fail(IoError::from_errno(errno));
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int number = errno;
    ::close(descriptor);
    return fail(IoError::from_errno(number));
  }
  std::string bytes;
  // Grows with what arrives, so a large limit costs nothing for a small file.
  constexpr std::size_t chunk = 64 * 1024;
  while (bytes.size() < max_bytes) {
    const std::size_t offset = bytes.size();
    const std::size_t wanted = std::min(chunk, max_bytes - offset);
    bytes.resize(offset + wanted);
    const ssize_t got = ::read(descriptor, bytes.data() + offset, wanted);
    if (got < 0) {
      const int number = errno;
      bytes.resize(offset);
      if (number == EINTR) continue;
      ::close(descriptor);
      return fail(IoError::from_errno(number));
    }
    bytes.resize(offset + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  ::close(descriptor);
  return bytes;
}

}  // namespace tavelu::platform
