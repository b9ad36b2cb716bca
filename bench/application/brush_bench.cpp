// The brush preset bundles and stroke previews.
//
// Bundles: a bundle of N presets (each with a bitmap tip, so 128 presets come
// near the file limit) read and written again; the outside baseline is
// nlohmann-json parsing the same text and printing it indented, which checks
// nothing.
//
// Previews: one preview request rendered through the painting library the
// program carries, beside the library's stroke-preview slot called alone
// with records made once; the difference is our share (the overlay, the
// capability check and the records).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "application/brush/brush_preview.h"
#include "application/session_fixture.h"
#include "common/base64.h"
#include "configuration/brush_preset_bundle.h"
#include "engine/contact/tool_options.h"
#include "engine/forms/brush_parameters.h"
#include "plugins/plugin_library.h"

namespace tavelu::application {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a wall-clock adjustment during a run cannot distort an
// interval or make it negative.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Builds the input once, before any clock starts. The presets differ in id, name, radius and tip,
// so none repeats another. The value() calls here assume success, because a preset that cannot be
// encoded leaves nothing to measure.
std::string bundle_text(int count) {
  configuration::BundleWire bundle;
  std::vector<std::uint8_t> alpha(4096);
  for (int i = 0; i < count; ++i) {
    // The cast keeps the low eight bits, so the ramp wraps: with i = 3, p = 40 gives 283, stored
    // as 27. Adding i shifts the whole ramp, which makes the tip of every preset different for
    // counts up to 256.
    for (std::size_t p = 0; p < alpha.size(); ++p) alpha[p] = static_cast<std::uint8_t>(p * 7 + static_cast<std::size_t>(i));
    configuration::UserPreset preset;
    // Ids start at 1 and follow the loop, so they are unique within the bundle and never zero.
    preset.id = static_cast<std::uint64_t>(i + 1);
    preset.name = "Preset " + std::to_string(i);
    preset.owner = "painting";
    preset.tool_id = "brush";
    preset.parameters.radius = 4.0f + static_cast<float>(i);
    preset.parameters.pressure_curve = engine::PressurePoints{10, 50, 90};
    preset.parameters.tip_bitmap = engine::decode_tip_bitmap(encode_base64(alpha)).value();
    bundle.items.push_back(std::move(preset));
  }
  return configuration::render_preset_bundle(bundle).value();
}

void BM_BundleReadAndWrite(benchmark::State& state) {
  const std::string text = bundle_text(static_cast<int>(state.range(0)));
  double ours = 0.0;
  double baseline = 0.0;
  for (auto _ : state) {
    const auto read_start = Clock::now();
    auto bundle = configuration::read_preset_bundle(text);
    // Returning right after SkipWithError is what lets the function leave the benchmark loop
    // early; the counters below are then not set.
    if (!bundle.ok()) return state.SkipWithError(bundle.error().c_str());
    auto written = configuration::write_bundle_text(bundle.value());
    ours += seconds_since(read_start);
    benchmark::DoNotOptimize(written);

    const auto plain_start = Clock::now();
    // Parses and prints the very text read above, so both sides start from the same bytes.
    const std::string printed = nlohmann::json::parse(text).dump(2);
    baseline += seconds_since(plain_start);
    benchmark::DoNotOptimize(printed);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["ours_ms"] = ours / rounds * 1e3;
  state.counters["nlohmann_ms"] = baseline / rounds * 1e3;
}

void BM_StrokePreview(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto painting = plugins::bind_plugin_library(TAVELU_PAINTING_MODULE, "painting");
  if (!painting.ok()) return state.SkipWithError(painting.error().c_str());
  testing::SessionFixture fixture;
  // The session's registry must hold the library before the request is resolved below.
  fixture.registry.loaded["painting"] = std::make_shared<testing::LibraryPlugin>(*painting);
  fixture.session.parameters.radius = 20.0f;
  fixture.session.parameters.pressure_curve = engine::PressurePoints{20, 50, 80};
  auto request = resolve_brush_preview_request(fixture.session, PreviewSelector{});
  if (!request.ok()) return state.SkipWithError(request.error().message.c_str());

  // Works on a copy, so the preview radius does not alter the session's own parameters. The
  // settings and options derived from it are built once, outside the clock, and every direct call
  // reuses them.
  engine::Parameters brush = fixture.session.parameters;
  brush.radius = preview_radius(brush.radius);
  const StrokeSettings settings = engine::stroke_settings_of(brush, 0x333743);
  const engine::ToolOptionsRecord options = engine::build_preview_tool_options_record(brush, 0);
  const auto slot = (*painting)->tables().tip_sources->stroke_preview;
  std::vector<std::uint8_t> coverage(preview_bytes);

  double ours = 0.0;
  double slot_alone = 0.0;
  for (auto _ : state) {
    // The two calls alternate within each round, so a change in machine load falls on both totals
    // alike.
    for (int i = 0; i < count; ++i) {
      const auto start = Clock::now();
      auto preview = render_brush_preview(*request, nullptr);
      ours += seconds_since(start);
      if (!preview.ok()) return state.SkipWithError(preview.error().message.c_str());
      benchmark::DoNotOptimize(preview);
      const auto direct = Clock::now();
      // The slot writes into the one buffer allocated before the loop and reports failure as a
      // nonzero result, tested only after the clock has been read.
      const std::uint32_t failed = slot(1, &settings, &options.bytes.base, coverage.data(), coverage.size());
      slot_alone += seconds_since(direct);
      if (failed != 0) return state.SkipWithError("the slot refused the records");
      benchmark::DoNotOptimize(coverage);
    }
  }
  // Divides by previews, not iterations: 200 previews in one iteration taking 0.05 s in total come
  // out as 250 microseconds each.
  const double previews = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["ours_us_per_preview"] = ours / previews * 1e6;
  state.counters["slot_us_per_preview"] = slot_alone / previews * 1e6;
}

BENCHMARK(BM_BundleReadAndWrite)->Arg(1)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(5);
// One iteration is enough because the argument already sets how many previews it renders.
BENCHMARK(BM_StrokePreview)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
