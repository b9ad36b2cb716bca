// A pipeline of 128 cheap steps (the document info, a view change) against
// the same 128 actions handed to execute_action one by one, and both
// against the handlers alone. The executor's overhead per step is what one
// action costs beyond its handler; the runner's own overhead per step is
// what a step costs in a pipeline beyond the same action on its own: the
// check of every step before the first runs, references, the report. The
// requests are built before the clock starts, for both.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "application/automation_fixture.h"
#include "application/session/dispatcher.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int steps_per_pipeline = 128;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Step {
  std::string action;
  Operation operation;
  json::Value args;
};

std::vector<Step> cheap_steps() {
  std::vector<Step> steps;
  for (int i = 0; i < steps_per_pipeline; ++i) {
    if (i % 2 == 0)
      steps.push_back({"canvas.info", Operation::document_info, json::Value::object()});
    else
      steps.push_back({"view.set", Operation::view, json::Value{{"zoom", 1 + (i % 7)}}});
  }
  return steps;
}

void BM_PipelineAgainstSingleActions(benchmark::State& state) {
  const auto rounds = static_cast<int>(state.range(0));
  testing::AutomationFixture fixture(512, 512);
  const std::vector<Step> steps = cheap_steps();
  json::Value pipeline{{"steps", json::Value::array()}};
  for (std::size_t i = 0; i < steps.size(); ++i)
    pipeline["steps"].push_back(
        json::Value{{"id", testing::numbered("s", i)}, {"action", steps[i].action}, {"args", steps[i].args}});
  json::Value dry = pipeline;
  dry["dry_run"] = true;

  double handlers = 0.0;
  double singles = 0.0;
  double runner = 0.0;
  double checks = 0.0;
  for (auto _ : state) {
    // Interleaved, so all of them share the machine's load.
    for (int round = 0; round < rounds; ++round) {
      std::vector<Action> one_by_one;
      for (const Step& step : steps) one_by_one.push_back(Action{step.action, step.args, {}});
      Action together{"pipeline.run", pipeline, {}};
      Action checking{"pipeline.run", dry, {}};

      const auto direct = Clock::now();
      for (const Step& step : steps) {
        auto handled = dispatch_builtin_operation(fixture.session, step.operation, step.args);
        benchmark::DoNotOptimize(handled);
      }
      handlers += seconds_since(direct);

      const auto single = Clock::now();
      for (Action& action : one_by_one) {
        auto answer = execute_action(fixture.session, std::move(action), false);
        if (!answer.ok()) return state.SkipWithError(answer.error().message.c_str());
        benchmark::DoNotOptimize(answer);
      }
      singles += seconds_since(single);

      const auto whole = Clock::now();
      auto report = execute_action(fixture.session, std::move(together), false);
      runner += seconds_since(whole);
      if (!report.ok() || (*report)["result"]["ok"] != true) return state.SkipWithError("the pipeline failed");
      benchmark::DoNotOptimize(report);

      const auto checked = Clock::now();
      auto plan = execute_action(fixture.session, std::move(checking), false);
      checks += seconds_since(checked);
      benchmark::DoNotOptimize(plan);
    }
  }
  const double count = static_cast<double>(rounds) * steps_per_pipeline * static_cast<double>(state.iterations());
  const double executor_overhead = (singles - handlers) / count * 1e9;
  const double runner_overhead = (runner - singles) / count * 1e9;
  state.counters["handler_ns_per_step"] = handlers / count * 1e9;
  state.counters["executor_overhead_ns_per_step"] = executor_overhead;
  state.counters["runner_overhead_ns_per_step"] = runner_overhead;
  state.counters["runner_over_executor"] = runner_overhead / executor_overhead;
  // A dry run: the runner's checks alone, the executor's of the request included.
  state.counters["dry_run_ns_per_step"] = checks / count * 1e9;
}

BENCHMARK(BM_PipelineAgainstSingleActions)->Arg(2)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
