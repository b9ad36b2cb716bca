// Start-up loads of a plugin directory holding the built-in packages, with
// the time split between reading, checking and binding.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "plugins/packages/builtin_manifests.h"
#include "plugins/packages/startup_load.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelu::plugins;

// A program folder with the built-in libraries and a plugin directory a first start
// has filled; removed at exit.
class Installation {
 public:
  // The order matters: the folders must exist before the copies, and the libraries and program
  // path must be in place before the load that fills the plugin directory. If that load fails the
  // process aborts, since there would be nothing meaningful to time.
  Installation() {
    fs::create_directories(builtin_painting_library(program()).parent_path());
    fs::create_directories(builtin_compositing_library(program()).parent_path());
    fs::create_directories(builtin_native_paint_library(program()).parent_path());
    fs::copy_file(TAVELU_PAINTING_MODULE, builtin_painting_library(program()));
    fs::copy_file(TAVELU_COMPOSITING_MODULE, builtin_compositing_library(program()));
    fs::copy_file(TAVELU_NATIVE_PAINT_MODULE, builtin_native_paint_library(program()));
    options_.program_plugins = program();
    if (!load_plugin_registry(directory(), {}, options_).ok()) std::abort();
  }
  fs::path program() const { return top_.path() / "program" / "plugins"; }
  fs::path directory() const { return top_.path() / "config" / "plugins"; }
  StartupOptions options() const { return options_; }

 private:
  // Owns the whole tree; program() and directory() both build their paths from it, so it has to be
  // constructed before the constructor body runs.
  tavelu::bench::TemporaryFolder top_{"tavelu-startup"};
  StartupOptions options_;
};

// Both benchmarks share one installation, created on first call. They call this ahead of their
// timed loops, so the copying and first load are not measured.
const Installation& installation() {
  static const Installation instance;
  return instance;
}

double milliseconds(std::chrono::nanoseconds duration) { return static_cast<double>(duration.count()) / 1e6; }

void startup_load(benchmark::State& state) {
  const Installation& setup = installation();
  LoadTimings timings;
  StartupOptions options = setup.options();
  // The loader writes its split times through this pointer, so timings must outlive every load
  // made with these options.
  options.timings = &timings;
  std::size_t loaded = 0;
  for (auto _ : state) {
    auto registry = load_plugin_registry(setup.directory(), {}, options);
    if (!registry.ok()) state.SkipWithError("load failed");
    loaded = registry.ok() ? registry->loaded.size() : 0;
    benchmark::DoNotOptimize(registry);
  }
  // Divides each total by the iteration count, so the timings have to add up over all loads: 50 ms
  // of reading over 10 loads is shown as 5.
  const auto per_load = benchmark::Counter::kAvgIterations;
  state.counters["reading_ms"] = benchmark::Counter(milliseconds(timings.reading), per_load);
  state.counters["checking_ms"] = benchmark::Counter(milliseconds(timings.checking), per_load);
  state.counters["binding_ms"] = benchmark::Counter(milliseconds(timings.binding), per_load);
  state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(startup_load)->Unit(benchmark::kMillisecond);

// Takes no plugin directory, only the options, which gives a figure to set beside the load from
// the directory.
void builtin_registry(benchmark::State& state) {
  const Installation& setup = installation();
  for (auto _ : state) benchmark::DoNotOptimize(load_builtin_plugin_registry(setup.options()));
}
BENCHMARK(builtin_registry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
