// canvas.move of sixteen layers through execute_action with the painting
// library this build made, beside memcpy of the same planes into buffers of
// their own (kept from one iteration to the next), and into buffers made
// anew each time; run interleaved. The staging limit (192 MiB) lets at most
// twelve 2048 x 2048 layers move in one request, so the sixteen move as two
// listed groups of eight: each one undo step, with its undo tiles. One
// round of moves runs before the timing, as the memcpy buffers are made
// before it: both then write memory the process has touched, as every move
// after a document's first does (`first_move_ms` is that first round).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "application/transform_session.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_MoveSixteenLayersBesideMemcpy(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::TransformSession fixture(side, side);
  std::mt19937 rng(3);
  std::vector<std::uint32_t> pixels(side * side);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
  fixture.document().layers.rasters[0].pixels = pixels;
  for (int k = 1; k < 16; ++k) fixture.add_layer(pixels);
  std::vector<std::vector<std::uint32_t>> copies(16, std::vector<std::uint32_t>(side * side));
  const json::Value first{1, 2, 3, 4, 5, 6, 7, 8};
  const json::Value second{9, 10, 11, 12, 13, 14, 15, 16};
  double moves = 0;
  double copied = 0;
  double copied_fresh = 0;
  int sign = 1;
  const auto move_both = [&] {
    for (const json::Value* ids : {&first, &second}) {
      auto moved = fixture.run("canvas.move", json::Value{{"layer_ids", *ids}, {"dx", sign}, {"dy", 0}});
      if (!moved.ok()) return false;
    }
    sign = -sign;
    return true;
  };
  const auto first_start = Clock::now();
  if (!move_both()) return state.SkipWithError("the first move failed");
  const double first_move = seconds_since(first_start);
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!move_both()) return state.SkipWithError("a move failed");
    moves += seconds_since(start);
    const auto copy_start = Clock::now();
    for (std::size_t k = 0; k < 16; ++k)
      std::memcpy(copies[k].data(), fixture.document().layers.rasters[k].pixels.data(), side * side * 4);
    copied += seconds_since(copy_start);
    benchmark::DoNotOptimize(copies.back().data());
    const auto fresh_start = Clock::now();
    {
      std::vector<std::vector<std::uint32_t>> fresh;
      for (std::size_t k = 0; k < 16; ++k) {
        fresh.emplace_back(side * side);
        std::memcpy(fresh.back().data(), fixture.document().layers.rasters[k].pixels.data(), side * side * 4);
      }
      benchmark::DoNotOptimize(fresh.back().data());
    }
    copied_fresh += seconds_since(fresh_start);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["move_ms"] = 1e3 * moves / n;
  state.counters["memcpy_ms"] = 1e3 * copied / n;
  // Throughput of the move as a share of memcpy's.
  state.counters["memcpy_over_move"] = copied / moves;
  state.counters["fresh_memcpy_ms"] = 1e3 * copied_fresh / n;
  state.counters["first_move_ms"] = 1e3 * first_move;
}
BENCHMARK(BM_MoveSixteenLayersBesideMemcpy)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
