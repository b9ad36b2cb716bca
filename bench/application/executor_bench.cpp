// Actions through the executor: cheap read-only queries (the document info)
// and small strokes (four samples each), on a 512 x 512 document with the
// tests' one-dab tool. Each action is also handed straight to the
// dispatcher, just before; the difference per step is the executor's own
// share: lookup, planning with both schema checks, guards, snapshots,
// revision, event log and result record.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "application/session/dispatcher.h"
#include "application/session_fixture.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `count` actions through execute_action and the same operation
// through the dispatcher alone; reports actions per second and the
// executor's time per step outside the handler.
void run_actions(benchmark::State& state, const std::string& id, Operation operation, const json::Value& args) {
  const auto count = static_cast<int>(state.range(0));
  testing::SessionFixture fixture(512, 512);
  double through_executor = 0.0;
  double handlers_alone = 0.0;
  for (auto _ : state) {
    // Interleaved, so both see a session in the same state (history size,
    // event log) and share the machine's load.
    for (int i = 0; i < count; ++i) {
      const auto direct = Clock::now();
      auto handled = dispatch_builtin_operation(fixture.session, operation, args);
      handlers_alone += seconds_since(direct);
      if (!handled.ok()) return state.SkipWithError(handled.error().message.c_str());
      benchmark::DoNotOptimize(handled);
      const auto executed = Clock::now();
      auto answer = execute_action(fixture.session, Action{id, args, {}}, false);
      through_executor += seconds_since(executed);
      if (!answer.ok()) return state.SkipWithError(answer.error().message.c_str());
      benchmark::DoNotOptimize(answer);
    }
  }
  const double actions = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["actions_per_s"] = actions / through_executor;
  state.counters["overhead_ns_per_step"] = (through_executor - handlers_alone) / actions * 1e9;
  state.counters["handler_ns_per_step"] = handlers_alone / actions * 1e9;
}

void BM_ReadOnlyActions(benchmark::State& state) {
  run_actions(state, "canvas.info", Operation::document_info, json::Value::object());
}

void BM_SmallStrokes(benchmark::State& state) {
  json::Value points = json::Value::array();
  for (int i = 0; i < 4; ++i) points.push_back(json::Value{{"x", 100 + 3 * i}, {"y", 200}, {"pressure", 0.5}});
  run_actions(state, "canvas.stroke", Operation::stroke, json::Value{{"points", points}});
}

BENCHMARK(BM_ReadOnlyActions)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallStrokes)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
