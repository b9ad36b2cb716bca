// The desktop's action road against the executor alone: one cheap action
// (brush.set of the radius, alternating two values) run through
// run_desktop_action inside a headless frame of a full App, and the same
// request handed to execute_action on the same session. The road adds the
// recall check, the status table lookup and the copies' refresh; the goal
// is at most 5 % above the executor.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "support/fake_window_system.h"
#include "support/headless_frames.h"
#include "windowing/scripted_dialogs.h"

namespace tavelu::desktop {
namespace {

namespace fs = std::filesystem;

struct BenchApp {
  BenchApp() {
    folder = fs::temp_directory_path() / ("tavelu-action-road-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    main = windows.open_window(windowing::WindowOptions{.title = "TaVeLu"});
    app = std::make_unique<App>(AppEnvironment{
        .windows = windows,
        .main_window = *main,
        .dialogs = dialogs,
        .arguments = {"tavelu", "--config-dir", (folder / "config").string()},
        .program_folder = fs::path(TAVELU_BINARY_DIR "/bin"),
        .default_config_dir = folder / "default-config",
        .capture_threads = system_capture_thread_starter(),
        .teardown_observer = {}});
  }
  ~BenchApp() {
    app.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  test::FakeWindowSystem windows;
  windowing::NativeWindow* main = nullptr;
  windowing::ScriptedDialogs dialogs;
  test::HeadlessUi ui;
  std::unique_ptr<App> app;
};

json::Value radius(std::int64_t i) { return json::Value{{"radius", (i & 1) != 0 ? 12.0 : 14.0}}; }

void BM_ExecuteAction(benchmark::State& state) {
  BenchApp bench;
  std::int64_t i = 0;
  bench.ui.frame([&](const ui::FrameInput&) {
    for (auto _ : state) {
      auto answer = application::execute_action(bench.app->session(), Action{"brush.set", radius(i++), {}}, true);
      benchmark::DoNotOptimize(answer);
    }
  });
}
BENCHMARK(BM_ExecuteAction);

void BM_RunDesktopAction(benchmark::State& state) {
  BenchApp bench;
  std::int64_t i = 0;
  bench.ui.frame([&](const ui::FrameInput&) {
    for (auto _ : state) benchmark::DoNotOptimize(run_desktop_action(*bench.app, "brush.set", radius(i++)));
  });
}
BENCHMARK(BM_RunDesktopAction);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
