// Layer actions through execute_action against the engine call they make,
// the display render of the same stack and a memcpy of the same bytes:
// merge visible of 16 layers, and duplicating one large layer. The share
// above the engine call (`overhead_pct`) is what the executor and the
// handler add: planning, guards, the canvas state answer, the event log.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "application/builtin_session.h"
#include "engine/edits/layer_creation.h"
#include "engine/edits/stack_merges.h"
#include "engine/history/undo.h"
#include "engine/render/display_render.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not step when the system time is adjusted, so an interval cannot come out
// negative.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each field is a sum of seconds over the iterations so far; report turns the sums into means.
struct Timings {
  double action = 0;
  double engine = 0;
  double render = 0;
  double copy = 0;
};

// Four of the counters are means per iteration in milliseconds. The overhead is taken from the
// sums, as the iteration count cancels out: 12 ms of action against 10 ms of engine gives (12 -
// 10) / 10 = 20 per cent.
void report(benchmark::State& state, const Timings& t, double bytes) {
  const double n = static_cast<double>(state.iterations());
  state.counters["action_ms"] = t.action / n * 1e3;
  state.counters["engine_ms"] = t.engine / n * 1e3;
  state.counters["render_ms"] = t.render / n * 1e3;
  state.counters["memcpy_ms"] = t.copy / n * 1e3;
  state.counters["overhead_pct"] = (t.action - t.engine) / t.engine * 100.0;
  state.counters["bytes"] = bytes;
}

// The time to render the whole display once and to copy `bytes`.
void time_baselines(testing::BuiltinSession& s, std::size_t bytes, Timings& t) {
  // Marking the damage stays outside the clock. It comes before the render because the render
  // works from what is damaged.
  engine::mark_document_fully_damaged(s.document());
  const auto rendered = Clock::now();
  engine::render_display_damage(s.document());
  t.render += seconds_since(rendered);
  // Both vectors are filled when they are made, so their pages have been written before the copy
  // is timed and first-touch page faults stay out of it.
  std::vector<std::uint8_t> from(bytes, 7), to(bytes);
  const auto copied = Clock::now();
  std::memcpy(to.data(), from.data(), bytes);
  // Nothing reads the copied bytes, so without this the compiler could drop the memcpy.
  benchmark::DoNotOptimize(to.data());
  t.copy += seconds_since(copied);
}

void BM_MergeVisibleOf16Layers(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::BuiltinSession s(side, side);
  s.grow_to(16);
  s.paint_patterns(11);
  (void)s.display_digest();
  Timings t;
  for (auto _ : state) {
    const auto acted = Clock::now();
    auto merged = execute_action(s.session, Action{"layer.merge_visible", json::Value::object(), {}}, false);
    t.action += seconds_since(acted);
    if (!merged.ok()) return state.SkipWithError(merged.error().message.c_str());
    // The undo puts the stack back between the two measurements, so that the direct merge starts
    // from the layers the action started from. It runs after the action's clock has stopped.
    engine::undo_document_edit(s.document());
    const auto direct = Clock::now();
    auto engine_merge = engine::merge_layer_stack(s.document(), engine::StackMerge::merge_visible, 0);
    t.engine += seconds_since(direct);
    if (!engine_merge.ok()) return state.SkipWithError(engine_merge.error().c_str());
    engine::undo_document_edit(s.document());
    // Four bytes a pixel for sixteen layers: 4 MiB at a side of 256 and 256 MiB at 2048.
    time_baselines(s, side * side * 4 * 16, t);
  }
  report(state, t, static_cast<double>(side * side * 4 * 16));
}

void BM_DuplicateLayer(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::BuiltinSession s(side, side);
  s.paint_patterns(5);
  (void)s.display_digest();
  Timings t;
  for (auto _ : state) {
    const auto acted = Clock::now();
    auto copied = execute_action(s.session, Action{"layer.duplicate", json::Value::object(), {}}, false);
    t.action += seconds_since(acted);
    if (!copied.ok()) return state.SkipWithError(copied.error().message.c_str());
    // Undone here and again after the direct copy, so the document does not gain a layer with each
    // iteration and both copies are made from the same stack.
    engine::undo_document_edit(s.document());
    const auto direct = Clock::now();
    auto engine_copy = engine::create_layer_from_copy(s.document(), 0, std::nullopt);
    t.engine += seconds_since(direct);
    if (!engine_copy.ok()) return state.SkipWithError(engine_copy.error().c_str());
    engine::undo_document_edit(s.document());
    time_baselines(s, side * side * 4, t);
  }
  report(state, t, static_cast<double>(side * side * 4));
}

// The count is fixed at five, so each mean rests on five samples. The library's own time column
// covers the whole loop body, with the undos and the baselines in it; the figures to compare are
// the counters.
BENCHMARK(BM_MergeVisibleOf16Layers)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DuplicateLayer)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
