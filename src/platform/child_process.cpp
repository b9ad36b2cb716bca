#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace tavelu::platform {

namespace {

bool is_executable_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> merged_environment(const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : added) replaced = replaced || key == name;
    if (!replaced) result.emplace_back(text);
  }
  for (const auto& [key, value] : added) result.push_back(key + "=" + value);
  return result;
}

ExitStatus decode(int raw) {
  if (WIFEXITED(raw)) return {true, WEXITSTATUS(raw)};
  if (WIFSIGNALED(raw)) return {false, WTERMSIG(raw)};
  return {false, 0};
}

// Owns the spawn attribute records until the spawn is done.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::optional<std::filesystem::path> find_program_on_path(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry is the working folder, which we never search.
    if (!folder.empty()) {
      std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

Result<ChildProcess, IoError> ChildProcess::start(const std::vector<std::string>& argv, const ChildOptions& options) {
  if (argv.empty()) return fail(IoError{"no program to start"});
  std::string program = argv.front();
  if (program.find('/') == std::string::npos) {
    const auto found = find_program_on_path(program);
    if (!found) return fail(IoError{program + " is not on the path"});
    program = found->string();
  }

  int pipe_fds[2] = {-1, -1};
  if (options.capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return fail(IoError::from_errno(errno));

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.capture_output) {
    posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 1);
  } else if (options.log_file) {
    posix_spawn_file_actions_addopen(&setup.actions, 1, options.log_file->c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (options.log_file) {
    posix_spawn_file_actions_addopen(&setup.actions, 2, options.log_file->c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigmask(&setup.attributes, &empty);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  if (options.own_process_group) {
    flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  std::vector<std::string> environment = merged_environment(options.environment);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = argv;
  std::vector<char*> args;
  for (auto& argument : arguments) args.push_back(argument.data());
  args.push_back(nullptr);

  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, args.data(), envp.data());
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  if (error != 0) {
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    return fail(IoError::from_errno(error));
  }
  return ChildProcess(pid, pipe_fds[0], options.own_process_group);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      group_(other.group_),
      status_(other.status_),
      output_(std::move(other.output_)),
      overflow_(other.overflow_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    group_ = other.group_;
    status_ = other.status_;
    output_ = std::move(other.output_);
    overflow_ = other.overflow_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
  if (running()) {
    send_signal(SIGKILL);
    reap(true);
  }
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
  pid_ = -1;
}

void ChildProcess::send_signal(int signal) {
  if (pid_ <= 0) return;
  if (group_) {
    ::kill(-pid_, signal);
  } else if (!status_) {
    ::kill(pid_, signal);
  }
}

void ChildProcess::read_available(bool block) {
  while (output_fd_ >= 0) {
    pollfd ready{output_fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, block ? -1 : 0);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;
    char buffer[65536];
    const ssize_t got = ::read(output_fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(output_fd_);
      output_fd_ = -1;
      return;
    }
    const auto count = static_cast<std::size_t>(got);
    const std::size_t room = output_limit - std::min(output_limit, output_.size());
    output_.append(buffer, std::min(room, count));
    if (count > room) overflow_ = true;
  }
}

void ChildProcess::reap(bool block) {
  while (pid_ > 0 && !status_) {
    // Looked at first without reaping: while the leader is a zombie its
    // process group id cannot be taken by anyone else, so what it left
    // running in its group can still be ended safely.
    siginfo_t info{};
    const int flags = WEXITED | WNOWAIT | (block ? 0 : WNOHANG);
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, flags) != 0) {
      if (errno == EINTR) continue;
      status_ = ExitStatus{false, 0};
      return;
    }
    if (info.si_pid == 0) return;  // still running
    if (group_) ::kill(-pid_, SIGKILL);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = decode(raw);
    return;
  }
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    read_available(false);
    reap(false);
    if (status_) {
      read_available(true);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ExitStatus ChildProcess::wait() {
  // The pipe closes when the child (and whatever inherited it) is done.
  read_available(true);
  reap(true);
  return status_.value_or(ExitStatus{});
}

Result<ProgramOutput, IoError> run_program(const std::vector<std::string>& argv, ChildOptions options) {
  options.capture_output = true;
  auto child = ChildProcess::start(argv, options);
  if (!child) return fail(std::move(child).error());
  const ExitStatus status = child->wait();
  return ProgramOutput{status, child->output(), child->output_overflow()};
}

}  // namespace tavelu::platform
