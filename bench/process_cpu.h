// The processor time a process has taken, as /proc tells it.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tavelu::bench {

// User and system time in a /proc stat file (a process's or one of its
// threads'), in seconds; 0 when it cannot be read.
inline double stat_cpu_seconds(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 > text.size()) return 0;
  // Fields after the command name, which may hold spaces, in parentheses.
  std::istringstream fields(text.substr(name_end + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  unsigned long long user = 0;
  unsigned long long system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// User and system time of the whole process (every thread, ended ones too),
// in seconds; 0 when the process is gone.
inline double process_cpu_seconds(pid_t pid) { return stat_cpu_seconds("/proc/" + std::to_string(pid) + "/stat"); }

}  // namespace tavelu::bench
