/*
 * Wraps POSIX calls on the standard descriptors and turns their errno into an IoError.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tavelu::platform {

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

Result<std::size_t, IoError> read_standard_input(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return fail(IoError::from_errno(errno));
  }
}

Result<std::FILE*, IoError> set_standard_output_apart() {
  // Text still buffered must reach the old target before descriptor 1 changes.
  std::fflush(stdout);
  // Asking for 3 or higher keeps the copy off the standard streams' numbers.
  const int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (protocol < 0) return fail(IoError::from_errno(errno));
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    // Saved first, because close may overwrite errno.
    const int number = errno;
    ::close(protocol);
    return fail(IoError::from_errno(number));
  }
  std::FILE* stream = ::fdopen(protocol, "w");
  if (stream == nullptr) {
    const int number = errno;
    ::close(protocol);
    return fail(IoError::from_errno(number));
  }
  return stream;
}

}  // namespace tavelu::platform
