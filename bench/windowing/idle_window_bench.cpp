// Idle means asleep: a window whose picture does not change should use next
// to no processor time. The probe program (our window system, one window,
// drawn once) and xlogo (a plain X client) each sit on an Xvfb screen of
// their own; the counter `cpu_percent` is the processor time the program
// used over the interval, as a share of one core.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_cpu.h"
#include "support/xvfb_session.h"

namespace {

using namespace std::chrono_literals;

// Time the process's threads ran on a processor, in seconds: the scheduler's
// nanosecond count when the kernel keeps it, else user plus system ticks.
double cpu_seconds(pid_t pid) {
  double total = 0;
  bool counted = false;
  std::error_code code;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", code)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long running_ns = 0;
    if (schedstat >> running_ns) {
      total += static_cast<double>(running_ns) / 1e9;
      counted = true;
    }
  }
  if (counted) return total;
  return tavelu::bench::process_cpu_seconds(pid);
}

void measure(benchmark::State& state, const std::vector<std::string>& argv, const std::filesystem::path& folder,
             const std::filesystem::path& ready) {
  auto session = tavelu::test::XvfbSession::start(argv, folder);
  if (!session) {
    state.SkipWithError(session.error().c_str());
    return;
  }
  // Let it come up and draw its first frames before the interval starts.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ready.empty() && !std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(500ms);
  const auto interval = std::chrono::seconds(state.range(0));
  double percent = 0;
  for (auto _ : state) {
    const double before = cpu_seconds(session->program_id());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(interval);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    percent = 100.0 * (cpu_seconds(session->program_id()) - before) / wall;
  }
  if (!session->running()) {
    state.SkipWithError("the program ended before the interval did");
    return;
  }
  state.counters["cpu_percent"] = percent;
}

void BM_IdleProbeWindow(benchmark::State& state) {
  const auto folder = tavelu::test::desktop_test_folder(TAVELU_BINARY_DIR "/bench-idle", "probe");
  measure(state, {TAVELU_WINDOW_PROBE, folder.string()}, folder, folder / "captured");
}

void BM_IdleXlogo(benchmark::State& state) {
  const auto folder = tavelu::test::desktop_test_folder(TAVELU_BINARY_DIR "/bench-idle", "xlogo");
  measure(state, {"xlogo", "-geometry", "1360x920+40+40"}, folder, {});
}

// Sizes are seconds of idling, the short one first (the tests run that one).
BENCHMARK(BM_IdleProbeWindow)->Arg(1)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleXlogo)->Arg(1)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
