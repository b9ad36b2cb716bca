// Duplicating a group of eight painted layers (the document then holds 16,
// the most the pixel budget allows at 2048²) and deleting the copy again,
// through execute_action, against a memcpy of the same bytes between
// buffers already in memory. The handler renders the whole display after
// each edit; `render_ms` is that render on its own (the same document
// rendered again), and `edit_ms` the action without it: the edit itself,
// the planning, the guards and the answer. `edit_vs_memcpy` is the memcpy
// time over the edit's: 1 is memory speed. Two rounds of duplicate and
// delete run before the timing, as the memcpy buffers are made before it:
// both then write memory the process has touched, as every copy does once
// history has let go of the planes of earlier ones (`first_action_ms` is the
// first duplicate's action, into fresh pages).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "application/builtin_session.h"
#include "engine/render/display_render.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t group_layers = 8;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Timings {
  double action = 0;
  double render = 0;
  double copy = 0;
};

void report(benchmark::State& state, const Timings& t, double bytes) {
  const double n = static_cast<double>(state.iterations());
  state.counters["action_ms"] = t.action / n * 1e3;
  state.counters["render_ms"] = t.render / n * 1e3;
  state.counters["edit_ms"] = (t.action - t.render) / n * 1e3;
  state.counters["memcpy_ms"] = t.copy / n * 1e3;
  state.counters["edit_vs_memcpy"] = t.copy / (t.action - t.render);
  state.counters["bytes"] = bytes;
}

class GroupBench {
 public:
  explicit GroupBench(std::uint64_t side) : s_(side, side), bytes_(side * side * 4 * group_layers) {
    s_.grow_to(group_layers);
    s_.paint_patterns(13);
    s_.group_layers(0, group_layers - 1);
    (void)s_.display_digest();
  }

  // The action's time; its answer's "group_id".
  Result<json::Value> run(std::string id, json::Value args, double* seconds = nullptr) {
    const auto started = Clock::now();
    auto answer = execute_action(s_.session, Action{std::move(id), std::move(args), {}}, false);
    if (seconds) *seconds += seconds_since(started);
    if (!answer.ok()) return answer;
    return answer.value()["result"]["group_id"];
  }

  // The whole display rendered again, as the handler did after the edit.
  double time_render() {
    engine::mark_document_fully_damaged(s_.document());
    const auto rendered = Clock::now();
    engine::render_display_damage(s_.document());
    return seconds_since(rendered);
  }

  double time_memcpy() {
    std::vector<std::uint8_t> from(bytes_, 7), to(bytes_);
    const auto copied = Clock::now();
    std::memcpy(to.data(), from.data(), bytes_);
    benchmark::DoNotOptimize(to.data());
    return seconds_since(copied);
  }

  double bytes() const { return static_cast<double>(bytes_); }

  // Rounds of duplicate and delete before the timing; the first duplicate's time.
  Result<double> warm_up() {
    double first = 0;
    for (int round = 0; round < 2; ++round) {
      auto copy = run("group.duplicate", {{"group_id", 1}}, round == 0 ? &first : nullptr);
      if (!copy.ok()) return fail(std::move(copy).error());
      auto deleted = run("group.delete", {{"group_id", copy.value()}});
      if (!deleted.ok()) return fail(std::move(deleted).error());
    }
    return first;
  }

 private:
  testing::BuiltinSession s_;
  std::size_t bytes_;
};

void BM_DuplicateGroupOfEightLayers(benchmark::State& state) {
  GroupBench b(static_cast<std::uint64_t>(state.range(0)));
  auto first = b.warm_up();
  if (!first.ok()) return state.SkipWithError(first.error().message.c_str());
  Timings t;
  for (auto _ : state) {
    auto copy = b.run("group.duplicate", {{"group_id", 1}}, &t.action);
    if (!copy.ok()) return state.SkipWithError(copy.error().message.c_str());
    t.render += b.time_render();
    if (!b.run("group.delete", {{"group_id", copy.value()}}).ok()) return state.SkipWithError("the copy goes");
    t.copy += b.time_memcpy();
  }
  report(state, t, b.bytes());
  state.counters["first_action_ms"] = first.value() * 1e3;
}

void BM_DeleteGroupOfEightLayers(benchmark::State& state) {
  GroupBench b(static_cast<std::uint64_t>(state.range(0)));
  if (!b.warm_up().ok()) return state.SkipWithError("the warm-up failed");
  Timings t;
  for (auto _ : state) {
    auto copy = b.run("group.duplicate", {{"group_id", 1}});
    if (!copy.ok()) return state.SkipWithError(copy.error().message.c_str());
    if (!b.run("group.delete", {{"group_id", copy.value()}}, &t.action).ok()) return state.SkipWithError("deleted");
    t.render += b.time_render();
    t.copy += b.time_memcpy();
  }
  report(state, t, b.bytes());
}

BENCHMARK(BM_DuplicateGroupOfEightLayers)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteGroupOfEightLayers)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
