// The desktop program on one Xvfb screen, beside mypaint on the same screen,
// as a painter meets it; each figure is the median of three starts, with the
// three runs' own figures beside it (counters ending in _1, _2, _3).
//
// first_window: from exec to the first window the X server maps (a client
// of our own watches the root window for it): `map_ms`; then, 2 seconds
// after mapping, the process's own memory, `private_mb` (Private_Clean and
// Private_Dirty of smaps_rollup), `dirty_mb` (Private_Dirty alone: what the
// process wrote itself), and its `resident_mb`; tavelu_ja starts in the
// Japanese interface. A shared library's pages (the software renderer's
// LLVM under Xvfb) count as Private_Clean while no other process maps them,
// so `private_mb` moves with what else runs; `dirty_mb` does not. mypaint's
// first start on the screen loads that renderer and its later starts do
// not (GTK keeps the visuals it chose on the root window, GDK_VISUALS): its
// `_1` figures are the ones to set beside a program that draws with GL.
//
// tavelu_ko and tavelu_zh_cn start in the Korean and the Simplified Chinese
// interface; every language's `private_mb` is to stay at most mypaint's.
//
// name_in_another_script: the English interface, its private memory 2
// seconds after the start and 2 seconds after the layer is renamed to a
// Hangul name (`first_name_mb`, the difference), then to another one
// (`second_name_mb`, from the start): the glyphs of a name cost only
// themselves.
//
// new_character: the layer renamed through an attached call five times,
// each name adding one character the interface has not baked (Hangul in
// the English interface, kanji in the Korean one): `gui_ms` is the
// processor time of the GUI thread (its schedstat) over the 1.5 seconds
// after each rename, less that of a rename to a plain name;
// `call_ms_baking` is how long an attached call issued 30 ms after the
// rename waits for its answer (the glyphs are prepared meanwhile),
// `call_ms_plain` the same call after a plain rename.
//
// preview_written: `tavelu --preview` from exec to its end, the PNG written:
// `preview_ms`.
//
// at_rest: the processor time the program takes, read from /proc/PID/stat
// (all its threads, the GL rasteriser's among them), as a share of one core
// over the interval (the size: seconds), 2 seconds after each step, the
// steps one after the other in one run: `cpu_outside` with the pointer
// outside the window, `cpu_stroke` after pointer motion over the canvas and
// a stroke (the pointer stays over the canvas), `cpu_selection` with the
// whole canvas selected, `cpu_float` with the Layers group in a window of its
// own, `cpu_nodes` with the Nodes tab open. mypaint is measured with its
// pointer outside its window. The short size runs once (the smoke test).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "process_cpu.h"
#include "temporary_folder.h"

// Last: Xlib defines macros (Status, None) that our headers use as names.
#include "program_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int runs = 3;
// Outside the 1360 x 920 window at the screen's top-left corner.
constexpr const char* outside_x = "1750";
constexpr const char* outside_y = "1150";

// One screen for every run: a server kept up by a program that only waits.
using Screen = tavelu::bench::ProgramScreen;
using tavelu::bench::median;

Screen& screen() {
  static Screen shared(TAVELU_BINARY_DIR "/desktop-tests", "start-bench");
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

double cpu_seconds(pid_t pid) { return tavelu::bench::process_cpu_seconds(pid); }

// Percent of one core over `interval`, after a pause for what the last step started.
double cpu_percent(pid_t pid, std::chrono::seconds interval) {
  std::this_thread::sleep_for(2s);
  const double before = cpu_seconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(interval);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (cpu_seconds(pid) - before) / wall;
}

// The median under `name` and each run's figure under name_1, name_2, ...
void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  state.counters[name] = median(values);
  for (std::size_t i = 0; i < values.size(); ++i) state.counters[name + "_" + std::to_string(i + 1)] = values[i];
}

using Started = Screen::Started;

Started start_program(Screen& shared, const std::vector<std::string>& command, const fs::path& home) {
  return shared.start(command, home);
}

std::vector<std::string> tavelu_command(const fs::path& home) {
  return {TAVELU_DESKTOP, "--config-dir", (home / "C").string()};
}

// `language`: the interface's language in the program's settings ("ja":
// its fonts bake the CJK glyphs of its texts, strong ones in bold too);
// empty for the default.
void first_window(benchmark::State& state, std::vector<std::string> argv, std::string language = {}) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  std::vector<double> mapped;
  std::vector<double> resident;
  std::vector<double> private_bytes;
  std::vector<double> dirty_bytes;
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-start");
    const std::vector<std::string> command = argv.front() == TAVELU_DESKTOP ? tavelu_command(home.path()) : argv;
    if (!language.empty()) {
      fs::create_directories(home.path() / "C");
      std::ofstream(home.path() / "C" / "settings.json") << R"({"version":1,"ui":{"language":")" << language << R"("}})";
    }
    const auto start = Clock::now();
    Started program = start_program(shared, command, home.path());
    if (!program.child) {
      state.SkipWithError(program.error.c_str());
      return;
    }
    if (!shared.wait_for_map(start + 30s)) {
      state.SkipWithError("no window was mapped within 30 seconds");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    mapped.push_back(1000 * seconds);
    std::this_thread::sleep_for(2s);
    const std::string proc = "/proc/" + std::to_string(program.child->id());
    resident.push_back(megabytes(proc + "/status", {"VmRSS:"}));
    private_bytes.push_back(megabytes(proc + "/smaps_rollup", {"Private_Clean:", "Private_Dirty:"}));
    dirty_bytes.push_back(megabytes(proc + "/smaps_rollup", {"Private_Dirty:"}));
  }
  report(state, "map_ms", mapped);
  report(state, "private_mb", private_bytes);
  report(state, "dirty_mb", dirty_bytes);
  report(state, "resident_mb", resident);
}

// The GUI (main) thread's time on a processor, in seconds.
double gui_thread_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds / 1e9;
}

// The program started on the shared screen with its session file; what
// failed otherwise.
struct Attached {
  Started program;
  std::filesystem::path endpoint;
  std::string error;
};

Attached start_attached(Screen& shared, const fs::path& home, const std::string& language) {
  fs::create_directories(home / "C");
  if (!language.empty())
    std::ofstream(home / "C" / "settings.json") << R"({"version":1,"ui":{"language":")" << language << R"("}})";
  Attached attached{start_program(shared, tavelu_command(home), home), home / "C" / "session.json", {}};
  if (!attached.program.child) {
    attached.error = attached.program.error;
    return attached;
  }
  const auto deadline = Clock::now() + 30s;
  while (!fs::exists(attached.endpoint) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  if (!fs::exists(attached.endpoint)) attached.error = "no session file";
  return attached;
}

// An attached call's answer time in seconds; negative when it failed.
double attached_call(Screen& shared, const fs::path& home, const fs::path& endpoint, const std::string& action,
                     const std::string& args) {
  const auto start = Clock::now();
  const bool ok = shared.run({TAVELU_CLI, "call", action, args, "--attach", endpoint.string()}, home);
  return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

void name_in_another_script(benchmark::State& state) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  std::vector<double> first;
  std::vector<double> second;
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-script-name");
    Attached attached = start_attached(shared, home.path(), {});
    if (!attached.error.empty()) {
      state.SkipWithError(attached.error.c_str());
      return;
    }
    std::this_thread::sleep_for(2s);
    const std::string smaps = "/proc/" + std::to_string(attached.program.child->id()) + "/smaps_rollup";
    const double start = megabytes(smaps, {"Private_Clean:", "Private_Dirty:"});
    if (attached_call(shared, home.path(), attached.endpoint, "layer.rename", R"({"name":"배경 선화"})") < 0) {
      state.SkipWithError("layer.rename failed");
      return;
    }
    std::this_thread::sleep_for(2s);
    first.push_back(megabytes(smaps, {"Private_Clean:", "Private_Dirty:"}) - start);
    (void)attached_call(shared, home.path(), attached.endpoint, "layer.rename", R"({"name":"밤의 그림 둘"})");
    std::this_thread::sleep_for(2s);
    second.push_back(megabytes(smaps, {"Private_Clean:", "Private_Dirty:"}) - start);
    state.SetIterationTime(6);
  }
  report(state, "first_name_mb", first);
  report(state, "second_name_mb", second);
}

void new_character(benchmark::State& state, std::string language, std::vector<std::string> characters) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  std::vector<double> gui_ms;
  std::vector<double> call_baking;
  std::vector<double> call_plain;
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-new-character");
    Attached attached = start_attached(shared, home.path(), language);
    if (!attached.error.empty()) {
      state.SkipWithError(attached.error.c_str());
      return;
    }
    const pid_t pid = attached.program.child->id();
    const auto rename = [&](const std::string& name) {
      return attached_call(shared, home.path(), attached.endpoint, "layer.rename", "{\"name\":\"" + name + "\"}");
    };
    const auto info = [&] { return attached_call(shared, home.path(), attached.endpoint, "canvas.info", "{}"); };
    std::this_thread::sleep_for(2s);
    for (int i = 0; i < 3; ++i) {
      (void)rename("Plain " + std::to_string(i));
      std::this_thread::sleep_for(30ms);
      call_plain.push_back(1000 * info());
      std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(1s);
    double before = gui_thread_seconds(pid);
    (void)rename("Plain name");
    std::this_thread::sleep_for(30ms);
    (void)info();
    std::this_thread::sleep_for(1500ms);
    const double plain = gui_thread_seconds(pid) - before;
    std::string name = "Name ";
    for (const std::string& character : characters) {
      name += character;
      before = gui_thread_seconds(pid);
      if (rename(name) < 0) {
        state.SkipWithError("layer.rename failed");
        return;
      }
      std::this_thread::sleep_for(30ms);
      call_baking.push_back(1000 * info());
      std::this_thread::sleep_for(1500ms);
      gui_ms.push_back(1000 * (gui_thread_seconds(pid) - before - plain));
    }
    state.SetIterationTime(1.6 * static_cast<double>(characters.size()));
  }
  report(state, "gui_ms", gui_ms);
  report(state, "call_ms_baking", call_baking);
  report(state, "call_ms_plain", call_plain);
}

void preview_written(benchmark::State& state) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  std::vector<double> written;
  for (auto _ : state) {
    tavelu::bench::TemporaryFolder home("desktop-preview");
    const fs::path out = home.path() / "out.png";
    std::vector<std::string> command = tavelu_command(home.path());
    command.insert(command.end(), {"--preview", out.string()});
    const auto start = Clock::now();
    Started program = start_program(shared, command, home.path());
    if (!program.child) {
      state.SkipWithError(program.error.c_str());
      return;
    }
    const auto status = program.child->wait_for(60s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    written.push_back(1000 * seconds);
    if (!status || !status->success() || !fs::exists(out)) {
      state.SkipWithError("the preview was not written");
      return;
    }
  }
  report(state, "preview_ms", written);
}

// One run through the steps; the step's figure, or why the run stopped.
struct RestRun {
  std::map<std::string, double> cpu;
  std::string error;
};

RestRun tavelu_at_rest(Screen& shared, std::chrono::seconds interval, int run) {
  tavelu::bench::TemporaryFolder home("desktop-rest");
  const fs::path endpoint = home.path() / "C" / "session.json";
  Started program = start_program(shared, tavelu_command(home.path()), home.path());
  if (!program.child) return {{}, program.error};
  if (!shared.wait_for_map(Clock::now() + 30s)) return {{}, "no window was mapped within 30 seconds"};
  const auto deadline = Clock::now() + 30s;
  while (!fs::exists(endpoint) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  if (!fs::exists(endpoint)) return {{}, "no session file"};
  const pid_t pid = program.child->id();
  const auto tool = [&](std::vector<std::string> argv) { return shared.run(argv, home.path()); };
  const auto call = [&](const std::string& action, const std::string& args) {
    return tool({TAVELU_CLI, "call", action, args, "--attach", endpoint.string()});
  };
  // Each step's picture, to look at, once written.
  const auto picture = [&](const std::string& step) {
    const fs::path shot = shared.folder / ("rest-" + std::to_string(run) + "-" + step + ".png");
    std::error_code ignored;
    fs::remove(shot, ignored);
    if (!call("ui.capture", "{\"path\":\"" + shot.string() + "\"}")) return;
    const auto written_by = Clock::now() + 10s;
    while (!fs::exists(shot) && Clock::now() < written_by) std::this_thread::sleep_for(20ms);
  };
  RestRun result;

  if (!tool({"xdotool", "mousemove", outside_x, outside_y})) return {{}, "xdotool did not run"};
  result.cpu["cpu_outside"] = cpu_percent(pid, interval);
  picture("outside");

  // Over the canvas, then a stroke; the pointer stays over the canvas.
  std::vector<std::string> motion{"xdotool"};
  for (int x = 250; x <= 750; x += 25) motion.insert(motion.end(), {"mousemove", std::to_string(x), "450"});
  motion.insert(motion.end(), {"mousemove", "300", "380", "mousedown", "1"});
  for (int x = 300; x <= 700; x += 20)
    motion.insert(motion.end(), {"mousemove", std::to_string(x), std::to_string(380 + (x - 300) / 4)});
  motion.insert(motion.end(), {"mouseup", "1", "sleep", "0.3", "mousemove", "520", "560"});
  if (!tool(motion)) return {{}, "the stroke could not be drawn"};
  result.cpu["cpu_stroke"] = cpu_percent(pid, interval);
  picture("stroke");

  if (!call("selection.all", "{}")) return {{}, "selection.all failed"};
  result.cpu["cpu_selection"] = cpu_percent(pid, interval);
  picture("selection");

  if (!call("window.command", R"({"panel":"layers","operation":"float"})")) return {{}, "the float failed"};
  result.cpu["cpu_float"] = cpu_percent(pid, interval);
  picture("float");

  if (!call("graph.open", "{}")) return {{}, "graph.open failed"};
  result.cpu["cpu_nodes"] = cpu_percent(pid, interval);
  picture("nodes");
  return result;
}

void at_rest(benchmark::State& state) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  const std::chrono::seconds interval(state.range(0));
  const int count = interval <= 1s ? 1 : runs;
  std::map<std::string, std::vector<double>> figures;
  for (auto _ : state) {
    for (int run = 1; run <= count; ++run) {
      RestRun one = tavelu_at_rest(shared, interval, run);
      if (!one.error.empty()) {
        state.SkipWithError(one.error.c_str());
        return;
      }
      for (const auto& [name, value] : one.cpu) figures[name].push_back(value);
    }
  }
  for (const auto& [name, values] : figures) report(state, name, values);
}

void mypaint_at_rest(benchmark::State& state) {
  Screen& shared = screen();
  if (!shared.error.empty()) {
    state.SkipWithError(shared.error.c_str());
    return;
  }
  const std::chrono::seconds interval(state.range(0));
  const int count = interval <= 1s ? 1 : runs;
  std::vector<double> outside;
  for (auto _ : state) {
    for (int run = 1; run <= count; ++run) {
      tavelu::bench::TemporaryFolder home("mypaint-rest");
      Started program = start_program(shared, {"mypaint"}, home.path());
      if (!program.child) {
        state.SkipWithError(program.error.c_str());
        return;
      }
      if (!shared.wait_for_map(Clock::now() + 30s)) {
        state.SkipWithError("no window was mapped within 30 seconds");
        return;
      }
      (void)shared.run({"xdotool", "mousemove", outside_x, outside_y}, home.path());
      outside.push_back(cpu_percent(program.child->id(), interval));
    }
  }
  report(state, "cpu_outside", outside);
}

BENCHMARK_CAPTURE(first_window, tavelu, std::vector<std::string>{TAVELU_DESKTOP})
    ->UseManualTime()
    ->Iterations(runs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_window, tavelu_ja, std::vector<std::string>{TAVELU_DESKTOP}, std::string("ja"))
    ->UseManualTime()
    ->Iterations(runs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_window, tavelu_ko, std::vector<std::string>{TAVELU_DESKTOP}, std::string("ko"))
    ->UseManualTime()
    ->Iterations(runs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_window, tavelu_zh_cn, std::vector<std::string>{TAVELU_DESKTOP}, std::string("zh-CN"))
    ->UseManualTime()
    ->Iterations(runs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_window, mypaint, std::vector<std::string>{"mypaint"})
    ->UseManualTime()
    ->Iterations(runs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(name_in_another_script)->UseManualTime()->Iterations(runs)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(new_character, en, std::string(), std::vector<std::string>{"가", "궯", "뷁", "쉩", "퀭"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(new_character, ko, std::string("ko"), std::vector<std::string>{"背", "景", "線", "画", "夜"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(preview_written)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);
// Sizes are the seconds of each interval, the short one first (the smoke test runs that one).
BENCHMARK(at_rest)->Arg(1)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(mypaint_at_rest)->Arg(1)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
