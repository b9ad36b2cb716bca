// Costs of the document core at the pixel budget: 4096 x 4096 with 4 layers
// and 2048 x 2048 with 16 layers both hold 67,108,864 pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// Times tile marking, undo capture and pixel writes on documents that fill the pixel budget. Every
// benchmark gets its document here, where the blank document supplies the first layer and the loop
// adds the rest in one opaque colour, and runs it in both shapes set by budget_arguments. Capture
// and write open a pending edit for a layer before touching it. What a pass leaves behind is
// cleared with the timer paused where it would make the next pass cheaper.
Document budget_document(int64_t side, int64_t layers) {
  Document document = create_blank_document(static_cast<uint64_t>(side), static_cast<uint64_t>(side));
  for (int64_t i = 1; i < layers; ++i) {
    document.layers.rasters.push_back(Raster{std::vector<uint32_t>(document.pixel_count(), 0xFF204060u)});
    document.layers.records.push_back(LayerRecord{"", {}, static_cast<uint64_t>(i + 1)});
  }
  return document;
}

void budget_arguments(benchmark::internal::Benchmark* bench) {
  bench->Args({4096, 4})->Args({2048, 16})->Unit(benchmark::kMillisecond);
}

void BM_MarkAllLayerTilesChanged(benchmark::State& state) {
  Document document = budget_document(state.range(0), state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied outside the timing so that each call marks from nothing instead of finding the tiles
    // already marked.
    document.replay.layer_tiles.clear();
    state.ResumeTiming();
    mark_all_layer_tiles_changed(document);
    benchmark::DoNotOptimize(document.replay.layer_tiles.size());
  }
}
BENCHMARK(BM_MarkAllLayerTilesChanged)->Apply(budget_arguments);

// Every tile of every layer captured once, one pending before-state per layer.
void BM_FullCanvasTileCapture(benchmark::State& state) {
  Document document = budget_document(state.range(0), state.range(1));
  const uint64_t columns = tiles_per_row(document.width);
  const uint64_t rows = tiles_per_column(document.height);
  for (auto _ : state) {
    for (uint64_t layer = 0; layer < document.layers.rasters.size(); ++layer) {
      begin_pending_edit(document, layer);
      for (uint64_t ty = 0; ty < rows; ++ty)
        for (uint64_t tx = 0; tx < columns; ++tx) capture_undo_tile(document, layer, tx, ty);
      // The pending before-state goes before the next layer begins its own, so captured copies do
      // not add up across layers; the marks go too, and neither release is timed.
      state.PauseTiming();
      document.history.pending.reset();
      document.replay.layer_tiles.clear();
      state.ResumeTiming();
    }
  }
  // Bytes are side * side * layers * 4, which is 268,435,456 per iteration in both shapes, so
  // their rates compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(0) *
                          state.range(1) * 4);
}
BENCHMARK(BM_FullCanvasTileCapture)->Apply(budget_arguments);

// A whole-canvas write of new pixels into every layer: compare, capture,
// copy and damage each tile.
void BM_FullCanvasWrite(benchmark::State& state) {
  Document document = budget_document(state.range(0), state.range(1));
  const PixelRegion whole{0, 0, document.width, document.height};
  std::vector<uint32_t> source(document.pixel_count(), 0x80FFFFFFu);
  for (auto _ : state) {
    for (uint64_t layer = 0; layer < document.layers.rasters.size(); ++layer) {
      begin_pending_edit(document, layer);
      benchmark::DoNotOptimize(write_layer_pixels(document, layer, whole, source));
      state.PauseTiming();
      document.history.pending.reset();
      // Puts the layer back to zero, which differs from the source in every pixel. Without this,
      // the second iteration would find equal pixels and measure the identical write instead.
      document.layers.rasters[layer].pixels.assign(document.pixel_count(), 0u);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FullCanvasWrite)->Apply(budget_arguments);

// The same write with identical pixels: one comparison pass, no capture.
void BM_FullCanvasIdenticalWrite(benchmark::State& state) {
  // The source is the layer's own pixel vector, so the comparison finds no difference whatever the
  // layer holds, and there are no pixels to restore between iterations.
  Document document = budget_document(state.range(0), state.range(1));
  const PixelRegion whole{0, 0, document.width, document.height};
  for (auto _ : state) {
    for (uint64_t layer = 0; layer < document.layers.rasters.size(); ++layer) {
      begin_pending_edit(document, layer);
      benchmark::DoNotOptimize(
          write_layer_pixels(document, layer, whole, document.layers.rasters[layer].pixels));
    }
  }
}
BENCHMARK(BM_FullCanvasIdenticalWrite)->Apply(budget_arguments);

}  // namespace
}  // namespace tavelu::engine

BENCHMARK_MAIN();
