// The canvas's document texture: the conversion of a half-translucent
// buffer over the checker against pixman compositing the premultiplied
// source OVER a checker copy (pixman's SRC of the checker, then OVER), the
// refresh of eight 256-pixel rectangles against one full refresh (into a
// texture registry held in memory), and a pen sample's road from the
// canvas to the texture in one frame, whose distribution is reported.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "application/builtin_session.h"
#include "desktop/canvas/canvas_routing.h"
#include "desktop/canvas/document_texture.h"
#include "engine/document/document.h"
#include "support/fake_textures.h"

namespace tavelu {
namespace {

using desktop::convert_display_rect;

// Straight 0xAARRGGBB words, alpha 128 with varied colours.
std::vector<std::uint32_t> half_translucent(std::uint32_t side) {
  std::vector<std::uint32_t> words(std::size_t{side} * side);
  std::uint32_t state = 12345;
  for (std::uint32_t& w : words) {
    state = state * 1664525u + 1013904223u;
    w = 0x80000000u | (state >> 8);
  }
  return words;
}

void BM_ConvertOverChecker(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> words = half_translucent(side);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    convert_display_rect(words, side, {0, 0, side, side}, false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
}
BENCHMARK(BM_ConvertOverChecker)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_PixmanOverChecker(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<std::uint32_t> words = half_translucent(static_cast<std::uint32_t>(side));
  // pixman takes premultiplied a8r8g8b8.
  std::vector<std::uint32_t> premultiplied(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint32_t a = words[i] >> 24;
    auto channel = [&](int shift) { return (((words[i] >> shift) & 0xFF) * a + 127) / 255 << shift; };
    premultiplied[i] = a << 24 | channel(16) | channel(8) | channel(0);
  }
  std::vector<std::uint32_t> checker(words.size());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      checker[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
          ((x / 12) ^ (y / 12)) % 2 == 0 ? 0xFFFDFDFDu : 0xFFF3F5F7u;
  std::vector<std::uint32_t> destination(words.size());
  pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, premultiplied.data(), side * 4);
  pixman_image_t* back = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, checker.data(), side * 4);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, destination.data(), side * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, back, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(back);
  pixman_image_unref(target);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * side * side);
}
BENCHMARK(BM_PixmanOverChecker)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

// A refresh of `rects` rectangles of 256² (range 0) or of the whole 2048²
// canvas (range 1), into a registry that copies the texels.
void BM_RefreshRectangles(benchmark::State& state) {
  const bool whole = state.range(0) == 1;
  engine::Document document = engine::create_blank_document(2048, 2048);
  test::FakeTextureRegistry textures;
  ui::SteadyClock clock;
  desktop::DocumentTextureSlot slot;
  application::DisplayCounters counters;
  desktop::upload_document_texture(slot, document, counters, textures, clock);
  std::int64_t texels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (whole) {
      engine::mark_region_damaged(document, {0, 0, 2048, 2048});
    } else {
      // Eight separate rectangles far enough apart not to be merged.
      for (std::uint64_t i = 0; i < 8; ++i) {
        const std::uint64_t x = (i % 4) * 512;
        const std::uint64_t y = (i / 4) * 1024;
        engine::mark_region_damaged(document, {x, y, x + 256, y + 256});
      }
    }
    state.ResumeTiming();
    desktop::upload_document_texture(slot, document, counters, textures, clock);
    texels += whole ? 2048 * 2048 : 8 * 256 * 256;
  }
  state.counters["regions_per_refresh"] =
      static_cast<double>(counters.regions - 1) / static_cast<double>(std::max<std::uint64_t>(counters.refresh.count - 1, 1));
  state.SetItemsProcessed(texels);
}
BENCHMARK(BM_RefreshRectangles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A pen stroke on a 1024² document at 100 %: each frame takes one pen
// sample through the canvas road into the session and refreshes the
// texture; the time from the sample to the uploaded texels, per frame.
void BM_PenSampleToTexture(benchmark::State& state) {
  application::testing::BuiltinSession painting(1024, 1024, application::desktop_client);
  test::FakeTextureRegistry textures;
  ui::SteadyClock clock;
  desktop::DocumentTextureSlot slot;
  desktop::CanvasInputState input;
  desktop::CanvasPlacement placement;
  placement.canvas = desktop::ViewRect{{0, 0}, {1024, 1024}};
  placement.image = placement.canvas;
  placement.document = {1024, 1024};
  i18n::ComposedText status;
  desktop::CanvasRoad road{painting.session, input, placement, status, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  desktop::upload_document_texture(slot, painting.session.document, painting.session.drawing_performance.display,
                                   textures, clock);
  std::vector<double> latencies;
  std::uint32_t step = 0;
  const auto frame = [&](windowing::PenPhase phase, float x, float y) {
    const desktop::PenSample sample{x, y, 0.8f, step, phase, 0};
    const auto start = std::chrono::steady_clock::now();
    desktop::route_pen_samples(road, desktop::RoutingFrame{}, std::span<const desktop::PenSample>(&sample, 1));
    desktop::upload_document_texture(slot, painting.session.document, painting.session.drawing_performance.display,
                                     textures, clock);
    latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  };
  frame(windowing::PenPhase::down, 100, 100);
  for (auto _ : state) {
    ++step;
    const float t = static_cast<float>(step % 800);
    frame(windowing::PenPhase::move, 100 + t, 100 + 0.5f * t + static_cast<float>((step / 800) % 400));
  }
  frame(windowing::PenPhase::up, 100, 100);
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = latencies.back();
  // Frames that uploaded texels: the stroke really painted.
  state.counters["uploads_per_frame"] =
      static_cast<double>(painting.session.drawing_performance.display.convert_submit.count) /
      static_cast<double>(latencies.size());
  if (!status.empty()) state.SkipWithError(status.text().c_str());
}
BENCHMARK(BM_PenSampleToTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu
BENCHMARK_MAIN();
