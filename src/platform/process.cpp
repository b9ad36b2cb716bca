#include "platform/process.h"

#include <pthread.h>
#include <unistd.h>

#include <string>

namespace tavelu::platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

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
