// A stroke of real pointer moves, as a painter draws it, by the desktop
// program and by mypaint on one Xvfb screen in the same run: the press in
// the middle of each window's canvas, the moves about 60 a second (xdotool,
// 16 ms apart), the release, then 1.5 s more. Each program starts afresh
// with its default document and brush and rests 2.5 s before the stroke.
//
// Figures of each run (counters ending in _1, _2, _3; the plain name is the
// median of the runs): the processor time of the whole process over the
// stroke, every thread counted (the software GL rasteriser's too), in ms:
// `tavelu_ms`, `mypaint_ms`, and `ratio` = tavelu_ms / mypaint_ms. The
// pictures the window showed, counted by the X server (a DAMAGE report on
// the window, emptied after each; reports a few milliseconds apart are one
// picture): `frames` (mypaint's: `mypaint_frames`), beside `moves`. Of the
// program's threads: `raster_ms_per_frame` (the rasteriser's threads,
// named llvmpipe-N, over the frames) and `main_ms` (the program's own
// thread). `load` is the one-minute load average at the end of the run:
// this machine is shared, and other work slows both programs.
//
// The size is the number of moves; the short one runs once (the smoke test).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.h"
#include "temporary_folder.h"

// Last: Xlib defines macros (Status, None) that our headers use as names.
#include "program_screen.h"

#include <X11/extensions/Xdamage.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavelu::bench::ProgramScreen;

constexpr int runs = 3;

ProgramScreen& screen() {
  static ProgramScreen shared(TAVELU_BINARY_DIR "/desktop-tests", "stroke-bench");
  return shared;
}

// Processor time by thread name, in seconds; the rasteriser's threads
// under one name.
std::map<std::string, double> thread_seconds(pid_t pid) {
  std::map<std::string, double> seconds;
  std::error_code code;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", code)) {
    std::ifstream comm_file(task.path() / "comm");
    std::string name;
    std::getline(comm_file, name);
    if (name.rfind("llvmpipe", 0) == 0) name = "llvmpipe";
    seconds[name] += tavelu::bench::stat_cpu_seconds((task.path() / "stat").string());
  }
  return seconds;
}

double load_average() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

// Counts the pictures a window shows: each time its damage goes from
// nothing to something, on a connection and a thread of its own. A picture
// may come in parts (one request each): reports within a few server
// milliseconds of the one before are parts of one picture.
class PictureCounter {
 public:
  PictureCounter(const std::string& display_name, Window window) {
    display_ = XOpenDisplay(display_name.c_str());
    int error_base = 0;
    if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base_, &error_base)) return;
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XSync(display_, False);
    thread_ = std::thread([this] { watch(); });
  }
  ~PictureCounter() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_ != nullptr) {
      if (damage_ != 0) XDamageDestroy(display_, damage_);
      XCloseDisplay(display_);
    }
  }
  PictureCounter(const PictureCounter&) = delete;
  PictureCounter& operator=(const PictureCounter&) = delete;

  bool ok() const { return damage_ != 0; }
  std::uint64_t pictures() const { return pictures_.load(); }

 private:
  void watch() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != event_base_ + XDamageNotify) continue;
        const Time time = reinterpret_cast<const XDamageNotifyEvent&>(event).timestamp;
        if (pictures_ == 0 || time > last_ + parts_apart) ++pictures_;
        last_ = time;
        XDamageSubtract(display_, damage_, 0, 0);
        XFlush(display_);
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      ::poll(&connection, 1, 20);
    }
  }

  static constexpr Time parts_apart = 3;

  Display* display_ = nullptr;
  int event_base_ = 0;
  Time last_ = 0;
  Damage damage_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> pictures_{0};
};

struct StrokeRun {
  double cpu_ms = 0;
  double main_ms = 0;
  double raster_ms = 0;
  std::uint64_t frames = 0;
  std::string error;
};

// One program's stroke of `moves` moves.
StrokeRun stroke(ProgramScreen& shared, const std::vector<std::string>& command, const fs::path& home, int moves,
                 const std::string& main_thread) {
  ProgramScreen::Started program = shared.start(command, home);
  if (!program.child) return {.error = program.error};
  const std::optional<Window> window = shared.wait_for_map(ProgramScreen::Clock::now() + 30s);
  if (!window) return {.error = "no window was mapped within 30 seconds"};
  std::this_thread::sleep_for(2500ms);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(shared.display, *window, &attributes)) return {.error = "the window went away"};
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(shared.display, *window, DefaultRootWindow(shared.display), 0, 0, &x, &y, &child);
  const int cx = x + attributes.width / 2;
  const int cy = y + attributes.height / 2;
  std::vector<std::string> chain{"xdotool", "mousemove", std::to_string(cx - 150), std::to_string(cy - 60),
                                 "mousedown", "1"};
  for (int i = 0; i < moves; ++i)
    chain.insert(chain.end(), {"mousemove", std::to_string(cx - 150 + (i * 5) % 300),
                               std::to_string(cy - 60 + (i * 3) % 120), "sleep", "0.016"});
  chain.insert(chain.end(), {"mouseup", "1"});

  StrokeRun run;
  {
    // Gone before the window is: its damage goes with the window.
    PictureCounter counter(shared.session->display(), *window);
    if (!counter.ok()) return {.error = "the X server has no DAMAGE extension"};
    const pid_t pid = program.child->id();
    const double before = tavelu::bench::process_cpu_seconds(pid);
    const auto threads_before = thread_seconds(pid);
    const std::uint64_t pictures_before = counter.pictures();
    if (!shared.run(chain, home)) return {.error = "xdotool did not draw the stroke"};
    std::this_thread::sleep_for(1500ms);
    run.cpu_ms = 1000 * (tavelu::bench::process_cpu_seconds(pid) - before);
    run.frames = counter.pictures() - pictures_before;
    auto threads_after = thread_seconds(pid);
    const auto spent = [&](const std::string& name) {
      const auto was = threads_before.find(name);
      return 1000 * (threads_after[name] - (was != threads_before.end() ? was->second : 0.0));
    };
    run.main_ms = spent(main_thread);
    run.raster_ms = spent("llvmpipe");
  }
  program.child->send_signal(SIGTERM);
  if (!program.child->wait_for(10s)) program.child->send_signal(SIGKILL);
  return run;
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  state.counters[name] = tavelu::bench::median(values);
  for (std::size_t i = 0; i < values.size(); ++i) state.counters[name + "_" + std::to_string(i + 1)] = values[i];
}

void BM_StrokeBesideMypaint(benchmark::State& state) {
  ProgramScreen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  const int moves = static_cast<int>(state.range(0));
  const int count = moves < 100 ? 1 : runs;
  std::map<std::string, std::vector<double>> figures;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      tavelu::bench::TemporaryFolder ours("stroke-tavelu");
      const StrokeRun tavelu =
          stroke(shared, {TAVELU_DESKTOP, "--config-dir", (ours.path() / "C").string()}, ours.path(), moves, "tavelu");
      if (!tavelu.error.empty()) {
        state.SkipWithError(tavelu.error.c_str());
        return;
      }
      tavelu::bench::TemporaryFolder theirs("stroke-mypaint");
      const StrokeRun mypaint = stroke(shared, {"mypaint"}, theirs.path(), moves, "mypaint");
      if (!mypaint.error.empty()) {
        state.SkipWithError(mypaint.error.c_str());
        return;
      }
      figures["tavelu_ms"].push_back(tavelu.cpu_ms);
      figures["mypaint_ms"].push_back(mypaint.cpu_ms);
      figures["ratio"].push_back(tavelu.cpu_ms / std::max(mypaint.cpu_ms, 1.0));
      figures["frames"].push_back(static_cast<double>(tavelu.frames));
      figures["mypaint_frames"].push_back(static_cast<double>(mypaint.frames));
      figures["raster_ms_per_frame"].push_back(tavelu.raster_ms / std::max<double>(1.0, static_cast<double>(tavelu.frames)));
      figures["main_ms"].push_back(tavelu.main_ms);
      figures["load"].push_back(load_average());
    }
  }
  for (const auto& [name, values] : figures) report(state, name, values);
  state.counters["moves"] = moves;
}

BENCHMARK(BM_StrokeBesideMypaint)->Arg(24)->Arg(240)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
