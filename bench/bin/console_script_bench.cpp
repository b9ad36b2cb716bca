// JSONL scripts through the console program as a user runs them: a process
// per run, the script from a file, the result lines to /dev/null. Reported:
// script lines per second (start-up included) and the child's peak resident
// memory (getrusage of the child): 10,000 cheap lines, 1,000 strokes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temporary_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder with the plugin and configuration folders the runs share; the
// first run fills the plugin folder.
const tavelu::bench::TemporaryFolder& workspace() {
  static const tavelu::bench::TemporaryFolder shared("tavelu-cli-bench");
  return shared;
}

struct ChildRun {
  int status = -1;
  long peak_rss_kib = 0;
};

ChildRun run_script(const fs::path& script) {
  const fs::path& root = workspace().path();
  std::vector<std::string> arguments = {TAVELU_CLI, "run", script.string(), "--plugins", (root / "plugins").string(),
                                        "--config-dir", (root / "config").string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ChildRun run;
  if (posix_spawn(&pid, TAVELU_CLI, &actions, nullptr, argv.data(), environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_rss_kib = usage.ru_maxrss;
  return run;
}

void run_lines(benchmark::State& state, const std::string& name, const std::string& line) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const fs::path script = workspace().path() / (name + "-" + std::to_string(lines) + ".jsonl");
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < lines; ++i) out << line << '\n';
  }
  // The first run fills the plugin folder; it is not measured.
  if (run_script(script).status != 0) {
    state.SkipWithError("the script failed");
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    const ChildRun run = run_script(script);
    if (run.status != 0) {
      state.SkipWithError("the script failed");
      return;
    }
    peak = std::max(peak, run.peak_rss_kib);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines * static_cast<std::size_t>(state.iterations())),
                         benchmark::Counter::kIsRate);
  state.counters["peak_rss_kib"] = static_cast<double>(peak);
}

// Start-up, one document query a line, shutdown.
void BM_CheapScript(benchmark::State& state) { run_lines(state, "cheap", R"({"action":"canvas.info"})"); }
BENCHMARK(BM_CheapScript)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Brush strokes of eight samples each across the 1200 x 900 document, every
// one a history entry.
void BM_StrokeScript(benchmark::State& state) {
  run_lines(state, "strokes",
            R"({"action":"canvas.stroke","args":{"points":[{"x":40,"y":60},{"x":200,"y":180},{"x":360,"y":120},)"
            R"({"x":520,"y":400},{"x":680,"y":300},{"x":840,"y":640},{"x":1000,"y":520},{"x":1160,"y":860}]}})");
}
BENCHMARK(BM_StrokeScript)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
