// Start-up of the desktop program on one Xvfb screen, beside mypaint on the
// same screen: from exec to the first window the X server maps (a client of
// our own watches the root window for it), and `tavelu --preview` from exec
// to the PNG written (its end). The counter `resident_mb` is the program's
// resident size one second after its window was mapped, with the default
// document (for mypaint, its default canvas), and `private_mb` the part of
// it that is the process's own (not pages of shared libraries such as the
// software renderer's LLVM under Xvfb).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "support/xvfb_session.h"
#include "temporary_folder.h"

// Last: Xlib defines macros (Status, None) that our headers use as names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One screen for every run: a server kept up by a program that only waits.
struct Screen {
  Screen() : folder(tavelu::test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", "start-bench")) {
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
  ~Screen() {
    if (display != nullptr) XCloseDisplay(display);
  }

  // Events before the next start are not its own.
  void drain() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }

  // The first top-level window mapped before the deadline.
  bool wait_for_map(Clock::time_point deadline) {
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.override_redirect == False) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      ::poll(&connection, 1, static_cast<int>(left.count()));
    }
  }

  std::vector<std::pair<std::string, std::string>> environment(const fs::path& home) const {
    return {{"DISPLAY", session->display()}, {"XAUTHORITY", authority}, {"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / "config").string()}, {"XDG_DATA_HOME", (home / "data").string()},
            {"XDG_CACHE_HOME", (home / "cache").string()}};
  }

  fs::path folder;
  std::optional<tavelu::test::XvfbSession> session;
  std::string authority;
  Display* display = nullptr;
  std::string error;
};

Screen& screen() {
  static Screen shared;
  return shared;
}

// The sum of the lines of a /proc file that begin with one of `keys`, in MB.
double megabytes(const std::string& file, std::initializer_list<std::string_view> keys) {
  std::ifstream in(file);
  double kilobytes = 0;
  for (std::string line; std::getline(in, line);) {
    for (std::string_view key : keys) {
      if (line.rfind(key, 0) != 0) continue;
      std::istringstream fields(line.substr(key.size()));
      double value = 0;
      fields >> value;
      kilobytes += value;
    }
  }
  return kilobytes / 1024.0;
}

void first_window(benchmark::State& state, std::vector<std::string> argv) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  double resident = 0;
  double private_bytes = 0;
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-start");
    std::vector<std::string> command = argv;
    if (command.front() == TAVELU_DESKTOP) {
      command.push_back("--config-dir");
      command.push_back((home.path() / "C").string());
    }
    shared.drain();
    const auto start = Clock::now();
    auto child = tavelu::platform::ChildProcess::start(
        command, {.environment = shared.environment(home.path()), .capture_output = false,
                  .log_file = shared.folder / "programs.log", .own_process_group = true});
    if (!child) {
      state.SkipWithError(child.error().text.c_str());
      return;
    }
    if (!shared.wait_for_map(start + 30s)) {
      state.SkipWithError("no window was mapped within 30 seconds");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    std::this_thread::sleep_for(1s);
    const std::string proc = "/proc/" + std::to_string(child->id());
    resident = megabytes(proc + "/status", {"VmRSS:"});
    private_bytes = megabytes(proc + "/smaps_rollup", {"Private_Clean:", "Private_Dirty:"});
  }
  state.counters["resident_mb"] = resident;
  state.counters["private_mb"] = private_bytes;
}

void preview_written(benchmark::State& state) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-preview");
    const fs::path out = home.path() / "out.png";
    const auto start = Clock::now();
    auto child = tavelu::platform::ChildProcess::start(
        {TAVELU_DESKTOP, "--config-dir", (home.path() / "C").string(), "--preview", out.string()},
        {.environment = shared.environment(home.path()), .capture_output = false,
         .log_file = shared.folder / "programs.log", .own_process_group = true});
    if (!child) {
      state.SkipWithError(child.error().text.c_str());
      return;
    }
    const auto status = child->wait_for(60s);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!status || !status->success() || !fs::exists(out)) {
      state.SkipWithError("the preview was not written");
      return;
    }
  }
}

BENCHMARK_CAPTURE(first_window, tavelu, std::vector<std::string>{TAVELU_DESKTOP})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_window, mypaint, std::vector<std::string>{"mypaint"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(preview_written)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
