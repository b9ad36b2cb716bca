#include "platform/process.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace tavelu::platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

bool process_has_ended(std::uint64_t process_id) {
  // kill() reads 0 and negative ids as process groups.
  if (process_id == 0 || process_id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
  const auto id = static_cast<pid_t>(process_id);
  if (::kill(id, 0) != 0) return errno == ESRCH;
  // A zombie's files are closed already. The state follows the name in
  // parentheses, which may itself hold a parenthesis.
  std::ifstream file("/proc/" + std::to_string(id) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), {});
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return false;
  const char state = stat[name_end + 2];
  return state == 'Z' || state == 'X';
}

void name_current_thread(std::string_view name) {
  const std::string text(name.substr(0, 15));
  ::pthread_setname_np(::pthread_self(), text.c_str());
}

Result<std::filesystem::path, IoError> executable_path() {
  std::error_code code;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) return fail(IoError::from_error_code(code));
  return path;
}

}  // namespace tavelu::platform
