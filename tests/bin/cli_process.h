#pragma once
// Runs the console program as a user does: its own process, its arguments,
// no standard input, standard output and error collected whole,
// and the exit status. XDG_CONFIG_HOME points into the test's folder, so
// no run reads the real user's settings.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_folder.h"

extern char** environ;

namespace tavelu::cli::testing {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The environment of this process with XDG_CONFIG_HOME replaced.
inline std::vector<std::string> child_environment(const fs::path& config_home) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string_view(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0) variables.emplace_back(*entry);
  variables.push_back("XDG_CONFIG_HOME=" + config_home.string());
  return variables;
}

inline std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// A started child with pipes on its three streams.
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

// In `directory` when one is given.
inline Child start_child(const fs::path& program, std::vector<std::string> arguments, const fs::path& config_home,
                         const fs::path& directory = {}) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  arguments.insert(arguments.begin(), program.string());
  std::vector<std::string> environment = child_environment(config_home);
  auto argv = pointers(arguments);
  auto envp = pointers(environment);
  Child child;
  if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  child.in = in[1];
  child.out = out[0];
  child.err = err[0];
  return child;
}

inline int wait_child(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// For a started child: `input` goes to standard input while both outputs
// are read (all of it, unless the program stops reading), then standard
// input is closed; both outputs are read to their end, then the exit is
// waited for.
inline CliRun finish_child(Child child, std::string_view input = {}) {
  // A program that ends before it read everything must not end the test too.
  ::signal(SIGPIPE, SIG_IGN);
  CliRun run;
  if (child.pid < 0) return run;
  if (input.empty()) {
    ::close(child.in);
    child.in = -1;
  } else {
    ::fcntl(child.in, F_SETFL, O_NONBLOCK);
  }
  std::array<pollfd, 3> polls{};
  std::array<char, 65536> buffer{};
  while (child.out >= 0 || child.err >= 0) {
    polls[0] = {child.out, POLLIN, 0};
    polls[1] = {child.err, POLLIN, 0};
    polls[2] = {child.in, POLLOUT, 0};
    if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
    if (child.in >= 0 && polls[2].revents != 0) {
      const ssize_t count = ::write(child.in, input.data(), input.size());
      if (count > 0) input.remove_prefix(static_cast<std::size_t>(count));
      if (input.empty() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        ::close(child.in);
        child.in = -1;
      }
    }
    for (std::size_t i = 0; i < 2; ++i) {
      int& fd = i == 0 ? child.out : child.err;
      if (fd < 0 || polls[i].revents == 0) continue;
      const ssize_t count = ::read(fd, buffer.data(), buffer.size());
      if (count <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        (i == 0 ? run.out : run.err).append(buffer.data(), static_cast<std::size_t>(count));
      }
    }
  }
  if (child.in >= 0) ::close(child.in);
  run.status = wait_child(child.pid);
  return run;
}

inline CliRun run_program_with_input(const fs::path& program, std::vector<std::string> arguments,
                                     const fs::path& config_home, std::string_view input,
                                     const fs::path& directory = {}) {
  ::signal(SIGPIPE, SIG_IGN);  // before the start, as the child inherits it
  return finish_child(start_child(program, std::move(arguments), config_home, directory), input);
}

// Standard input is closed at once.
inline CliRun run_program(const fs::path& program, std::vector<std::string> arguments, const fs::path& config_home,
                          const fs::path& directory = {}) {
  return run_program_with_input(program, std::move(arguments), config_home, {}, directory);
}

// A folder of its own for one test, removed at the end.
class TempFolder {
 public:
  TempFolder() : root_(make_temp_folder("tavelu-cli")) {}
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

inline void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tavelu::cli::testing
