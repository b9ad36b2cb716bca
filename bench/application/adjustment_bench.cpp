// Adjustment layers and histograms through the built-in registry with the
// libraries the program carries.
//
// Validation: the check a pointer sample makes of N adjustment layers, the
// cached check that finds nothing changed beside the whole check (schema of
// every layer against its node type) it spares.
//
// Histograms: one layer's histogram through histogram.query on a square
// canvas of the given side with the default budget of 65,536 samples,
// beside a plain loop over the same grid of cell centres (the counting
// alone); the cost stays with the budget, not the canvas.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "application/adjustments/adjustment_validation.h"
#include "application/builtin_session.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_AdjustmentValidation(benchmark::State& state) {
  testing::BuiltinSession s(64, 64);
  for (std::int64_t i = 0; i < state.range(0); ++i)
    s.ok("adjustment.create", {{"node_type", i % 2 == 0 ? "compositing.levels" : "compositing.curves"}});
  std::optional<AdjustmentValidationCache> cache;
  if (!validate_adjustments_cached(cache, s.session.registry, s.document()).ok()) state.SkipWithError("invalid");
  double cached = 0.0;
  double whole = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto reused = validate_adjustments_cached(cache, s.session.registry, s.document());
    cached += seconds_since(start);
    const auto checked_start = Clock::now();
    auto checked = validate_adjustment_parameters(s.session.registry, s.document());
    whole += seconds_since(checked_start);
    benchmark::DoNotOptimize(reused);
    benchmark::DoNotOptimize(checked);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cached_us"] = cached / runs * 1e6;
  state.counters["checked_us"] = whole / runs * 1e6;
  state.counters["spared"] = whole / cached;
}
BENCHMARK(BM_AdjustmentValidation)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// The grid rule by itself: columns and rows, then one read per cell centre.
std::array<std::uint64_t, 256> count_grid(const std::vector<std::uint32_t>& plane, std::uint64_t side,
                                          std::uint64_t budget) {
  std::uint64_t columns = side, rows = side;
  if (budget < side * side) {
    columns = static_cast<std::uint64_t>(std::floor(std::sqrt(static_cast<double>(side * budget) / static_cast<double>(side))));
    rows = std::min<std::uint64_t>(side, budget / columns);
  }
  std::array<std::uint64_t, 256> bins{};
  for (std::uint64_t i = 0; i < rows; ++i) {
    const std::uint64_t y = (2 * i + 1) * side / (2 * rows);
    for (std::uint64_t j = 0; j < columns; ++j) {
      const std::uint32_t pixel = plane[y * side + (2 * j + 1) * side / (2 * columns)];
      if ((pixel >> 24) == 0) continue;
      ++bins[pixel >> 16 & 0xFF];
      ++bins[pixel >> 8 & 0xFF];
      ++bins[pixel & 0xFF];
    }
  }
  return bins;
}

void BM_LayerHistogram(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  testing::BuiltinSession s(side, side);
  s.paint_patterns(7);
  const json::Value args{{"source", "layer"}, {"layer_id", 1}};
  double ours = 0.0;
  double baseline = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto answer = s.run("histogram.query", args);
    ours += seconds_since(start);
    if (!answer.ok()) state.SkipWithError("histogram.query failed");
    const auto loop_start = Clock::now();
    auto bins = count_grid(s.document().layers.rasters[0].pixels, side, 65536);
    baseline += seconds_since(loop_start);
    benchmark::DoNotOptimize(bins);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["query_us"] = ours / runs * 1e6;
  state.counters["loop_us"] = baseline / runs * 1e6;
}
BENCHMARK(BM_LayerHistogram)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::application
BENCHMARK_MAIN();
