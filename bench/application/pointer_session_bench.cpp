// One long brush stroke of radius 32 through the whole session: each sample
// is admitted, runs in the painting library's brush, which leases the
// layer's pixels (tile capture for undo, damage), and the damaged rectangles
// of the display are rendered after it, as the canvas view does each frame.
// Reports samples per second and the 99th percentile of one sample's time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "application/replay/live_journal.h"
#include "application/session/painting_contact.h"
#include "application/session_fixture.h"
#include "engine/render/display_render.h"
#include "platform/memory_pages.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

// A zigzag over the canvas, 2 pixels between samples.
Pointer stroke_sample(int index, int count, float side) {
  Pointer sample;
  sample.phase = index == 0 ? PointerPhase::down : index + 1 == count ? PointerPhase::up : PointerPhase::move;
  const float travel = 2.0f * static_cast<float>(index);
  const float row_length = side - 128.0f;
  const float row = std::floor(travel / row_length);
  const float along = travel - row * row_length;
  sample.x = 64.0f + (static_cast<int>(row) % 2 == 0 ? along : row_length - along);
  sample.y = 64.0f + std::fmod(row * 48.0f, side - 128.0f);
  sample.pressure = 0.5f + 0.5f * std::sin(static_cast<float>(index) * 0.01f);
  sample.time = static_cast<std::uint32_t>(index * 4);
  sample.pen = true;
  return sample;
}

void BM_BrushStrokeThroughTheSession(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
  if (!painting.ok()) return state.SkipWithError(painting.error().c_str());
  constexpr std::uint64_t side = 2048;
  std::vector<double> latencies;
  latencies.reserve(static_cast<std::size_t>(count));
  double total = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::SessionFixture fixture(side, side);
    fixture.registry.loaded["painting"] = std::make_shared<testing::LibraryPlugin>(*painting);
    fixture.session.parameters.radius = 32.0f;
    fixture.session.parameters.color = "#3060A0";
    engine::render_display_damage(fixture.session.document);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const Pointer sample = stroke_sample(i, count, static_cast<float>(side));
      const auto start = Clock::now();
      const Status handled = handle_pointer_event(fixture.session, sample, true, false);
      engine::render_display_damage(fixture.session.document);
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (!handled.ok()) return state.SkipWithError(handled.error().message.c_str());
      latencies.push_back(elapsed);
      total += elapsed;
    }
    state.PauseTiming();
    if (fixture.session.document.display.render_error)
      return state.SkipWithError(fixture.session.document.display.render_error->c_str());
    if (fixture.session.document.history.undo.count != 1) return state.SkipWithError("the stroke left no history");
    const auto& painted = fixture.session.document.layers.rasters[0].pixels;
    const auto& shown = fixture.session.document.display.composite;
    state.counters["painted_px"] = static_cast<double>(std::count(painted.begin(), painted.end(), 0xFF3060A0u));
    state.counters["shown_px"] = static_cast<double>(std::count(shown.begin(), shown.end(), 0xFF3060A0u));
    state.ResumeTiming();
  }
  // The down also opens the contact's history and the journal's recording contact.
  state.counters["down_us"] = latencies.front() * 1e6;
  std::sort(latencies.begin(), latencies.end());
  const std::size_t p99 = std::min(latencies.size() - 1, latencies.size() * 99 / 100);
  state.counters["samples_per_s"] = static_cast<double>(latencies.size()) / total;
  state.counters["p99_us"] = latencies[p99] * 1e6;
  state.counters["max_us"] = latencies.back() * 1e6;
}

BENCHMARK(BM_BrushStrokeThroughTheSession)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

double percentile_99(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Many short strokes on a 2048 x 2048 canvas: the first sample of each
// (admission, the contact's history and the state it rolls back to) beside
// its moves. Argument 1 records into a live journal; its down then also
// checks that the journal holds the live state.
void BM_FirstSampleOfAStroke(benchmark::State& state) {
  const auto strokes = static_cast<int>(state.range(0));
  const bool recorded = state.range(1) != 0;
  auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
  if (!painting.ok()) return state.SkipWithError(painting.error().c_str());
  constexpr std::uint64_t side = 2048;
  constexpr int samples = 24;
  std::vector<double> downs;
  std::vector<double> moves;
  for (auto _ : state) {
    state.PauseTiming();
    testing::SessionFixture fixture(side, side);
    fixture.registry.loaded["painting"] = std::make_shared<testing::LibraryPlugin>(*painting);
    LiveReplayJournal journal;
    if (recorded) fixture.session.journal = &journal;
    fixture.session.parameters.radius = 16.0f;
    // What a started session has before its first sample, as the programs start it.
    platform::map_program_code();
    prepare_selected_tool(fixture.session);
    engine::render_display_damage(fixture.session.document);
    state.ResumeTiming();
    for (int stroke = 0; stroke < strokes; ++stroke) {
      for (int i = 0; i < samples; ++i) {
        Pointer sample = stroke_sample(stroke * samples + i, strokes * samples, static_cast<float>(side));
        sample.phase = i == 0 ? PointerPhase::down : i + 1 == samples ? PointerPhase::up : PointerPhase::move;
        const auto start = Clock::now();
        const Status handled = handle_pointer_event(fixture.session, sample, true, false);
        engine::render_display_damage(fixture.session.document);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!handled.ok()) return state.SkipWithError(handled.error().message.c_str());
        if (i == 0) downs.push_back(elapsed);
        else if (i + 1 < samples) moves.push_back(elapsed);
      }
    }
  }
  state.counters["p99_down_us"] = percentile_99(downs) * 1e6;
  state.counters["p99_move_us"] = percentile_99(moves) * 1e6;
  state.counters["down_over_move"] = percentile_99(downs) / percentile_99(moves);
}

BENCHMARK(BM_FirstSampleOfAStroke)->Args({20, 0})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
