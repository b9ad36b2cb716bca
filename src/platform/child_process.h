#pragma once
// Other programs, started by argument vector and never through a shell, so
// no file name or title can change what runs. Their descriptors beyond the
// standard three are closed; standard input is /dev/null.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// The executable file `name` in a folder of $PATH, or absent.
std::optional<std::filesystem::path> find_program_on_path(std::string_view name);

struct ChildOptions {
  // Added to this process's environment, replacing variables of the same name.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard output into a pipe that `wait` (and `run_program`) read.
  bool capture_output = false;
  // Standard output and error appended to this file instead (when not captured).
  std::optional<std::filesystem::path> log_file;
  // A process group of its own, so that ending it ends what it started:
  // whatever is left in the group when the child ends is killed.
  bool own_process_group = false;
};

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // the exit code, or the signal number
  bool success() const { return exited && code == 0; }
};

class ChildProcess {
 public:
  // argv[0] without a slash is looked up on $PATH.
  static Result<ChildProcess, IoError> start(const std::vector<std::string>& argv, const ChildOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed (its group, when it has one) and reaped.
  ~ChildProcess();

  pid_t id() const { return pid_; }
  bool running() const { return pid_ > 0 && !status_; }

  // Waits at most `limit` for the end; absent while it still runs. Captured
  // output is read meanwhile, up to `output_limit` bytes (more is drained
  // and counted in `output_overflow`).
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds limit);
  ExitStatus wait();
  // Sends `signal` to the child, or to its whole group when it has one.
  void send_signal(int signal);

  const std::string& output() const { return output_; }
  bool output_overflow() const { return overflow_; }
  static constexpr std::size_t output_limit = 1 << 20;

 private:
  ChildProcess(pid_t pid, int output_fd, bool group) : pid_(pid), output_fd_(output_fd), group_(group) {}
  void read_available(bool block);
  void reap(bool block);
  void release();

  pid_t pid_ = -1;
  int output_fd_ = -1;
  bool group_ = false;
  std::optional<ExitStatus> status_;
  std::string output_;
  bool overflow_ = false;
};

struct ProgramOutput {
  ExitStatus status;
  std::string output;  // standard output, whole unless `overflow`
  bool overflow = false;
};

// Runs a program to its end with its standard output captured (standard
// error goes to /dev/null unless a log file is named).
Result<ProgramOutput, IoError> run_program(const std::vector<std::string>& argv, ChildOptions options = {});

}  // namespace tavelu::platform
