#pragma once
// What a killed program leaves for the tests of its cleaning: the id of a
// process that has ended, and a socket file that no listener holds; and a
// process's state as the system tells it.

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace tavelu {

// The state letter of the process ('R', 'S', 'Z' for one that has exited
// and waits to be collected, ...), read from /proc; none when no process has
// the id. It follows the name in parentheses, which may hold a parenthesis.
inline std::optional<char> process_state(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos || end + 2 >= text.size()) return std::nullopt;
  return text[end + 2];
}

// A child that exited at once and was collected: no process has its id
// until the system hands the id out again.
inline std::uint32_t ended_process_id() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<std::uint32_t>(child);
}

// A socket file bound and closed without a listen, as a killed listener
// leaves it; whether it was made.
inline bool left_socket(const std::filesystem::path& path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) {
    ::close(descriptor);
    return false;
  }
  text.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return bound;
}

}  // namespace tavelu
