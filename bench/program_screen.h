// One Xvfb screen that the desktop benchmarks start programs on, ours and
// mypaint alike, with an X connection of our own that watches the root
// window for the programs' windows. Include it last: Xlib defines macros
// (Status, None) that other headers use as names.
#pragma once

#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"
#include "support/xvfb_session.h"

#include <X11/Xlib.h>

namespace tavelu::bench {

class ProgramScreen {
 public:
  using Clock = std::chrono::steady_clock;

  ProgramScreen(const std::filesystem::path& folder_base, const std::string& name)
      : folder(tavelu::test::desktop_test_folder(folder_base, name)) {
    auto started = tavelu::test::XvfbSession::start({"sleep", "3600"}, folder);
    if (!started) {
      error = started.error();
      return;
    }
    session.emplace(std::move(started).value());
    authority = (folder / "xauthority").string();
    ::setenv("XAUTHORITY", authority.c_str(), 1);
    display = XOpenDisplay(session->display().c_str());
    if (display == nullptr) {
      error = "cannot open " + session->display();
      return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
  }
  ~ProgramScreen() {
    if (display != nullptr) XCloseDisplay(display);
  }
  ProgramScreen(const ProgramScreen&) = delete;
  ProgramScreen& operator=(const ProgramScreen&) = delete;

  // Events before the next start are not its own.
  void drain() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }

  // The first top-level window mapped before the deadline.
  std::optional<Window> wait_for_map(Clock::time_point deadline) {
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.override_redirect == False) return event.xmap.window;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      ::poll(&connection, 1, static_cast<int>(left.count()));
    }
  }

  std::vector<std::pair<std::string, std::string>> environment(const std::filesystem::path& home) const {
    return {{"DISPLAY", session->display()}, {"XAUTHORITY", authority}, {"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / "config").string()}, {"XDG_DATA_HOME", (home / "data").string()},
            {"XDG_CACHE_HOME", (home / "cache").string()}};
  }

  // A tool on the screen (xdotool, tavelu-cli); whether it succeeded.
  bool run(const std::vector<std::string>& argv, const std::filesystem::path& home) const {
    auto ran = tavelu::platform::run_program(argv, {.environment = environment(home), .capture_output = true,
                                                    .log_file = folder / "tools.log", .own_process_group = false});
    return ran && ran->status.success();
  }

  struct Started {
    std::optional<tavelu::platform::ChildProcess> child;
    std::string error;
  };

  // A program started on this screen, in its own process group, with
  // `extra` added to its environment.
  Started start(const std::vector<std::string>& command, const std::filesystem::path& home,
                const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    drain();
    auto environ = environment(home);
    environ.insert(environ.end(), extra.begin(), extra.end());
    auto child = tavelu::platform::ChildProcess::start(
        command, {.environment = environ, .capture_output = false, .log_file = folder / "programs.log",
                  .own_process_group = true});
    if (!child) return {std::nullopt, child.error().text};
    return {std::move(child).value(), {}};
  }

  std::filesystem::path folder;
  std::optional<tavelu::test::XvfbSession> session;
  std::string authority;
  Display* display = nullptr;
  std::string error;
};

// The median of `values`, 0 for none.
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace tavelu::bench
