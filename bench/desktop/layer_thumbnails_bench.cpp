// The Layers panel's thumbnails of 16 layers of 2048² after a stroke on one
// of them: a new revision makes the rows rebuild every thumbnail, each
// cell the mean of a 16 × 16 grid of its pixels. Beside it, what
// rebuilding one thumbnail by averaging every pixel of the layer would
// cost, and the per-frame check of one kept thumbnail's stamp.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "desktop/panels/layers/thumbnails.h"
#include "engine/document/document.h"

namespace tavelu::desktop {
namespace {

constexpr std::uint64_t side = 2048;
constexpr std::uint64_t layers = 16;

engine::Document sixteen_layers() {
  engine::Document document = engine::create_blank_document(side, side);
  document.layers.records.clear();
  document.layers.rasters.clear();
  for (std::uint64_t i = 0; i < layers; ++i) {
    engine::LayerRecord record;
    record.id = i + 1;
    document.layers.records.push_back(record);
    document.layers.rasters.push_back(engine::Raster{std::vector<std::uint32_t>(side * side, 0x80402010u), 0, 1, 255});
  }
  return document;
}

// A 96-pixel-wide stroke across layer 5.
void stroke(engine::Document& document, std::uint32_t colour) {
  std::vector<std::uint32_t>& pixels = document.layers.rasters[5].pixels;
  for (std::uint64_t y = 900; y < 996; ++y)
    for (std::uint64_t x = 100; x < 1900; ++x) pixels[y * side + x] = colour;
}

void BM_SixteenThumbnailsAfterAStroke(benchmark::State& state) {
  engine::Document document = sixteen_layers();
  std::uint32_t colour = 0xFF0000FFu;
  for (auto _ : state) {
    state.PauseTiming();
    stroke(document, colour++);
    state.ResumeTiming();
    for (std::uint64_t i = 0; i < layers; ++i) {
      ThumbnailCells cells = layer_thumbnail_cells(document, i);
      benchmark::DoNotOptimize(cells);
    }
  }
}
BENCHMARK(BM_SixteenThumbnailsAfterAStroke)->Unit(benchmark::kMicrosecond);

// The contender: one thumbnail rebuilt by averaging every pixel of its layer.
void BM_OneThumbnailAveragedFromTheWholeLayer(benchmark::State& state) {
  engine::Document document = sixteen_layers();
  const std::vector<std::uint32_t>& pixels = document.layers.rasters[5].pixels;
  for (auto _ : state) {
    std::vector<std::uint64_t> sums(256 * 4, 0);
    for (std::uint64_t y = 0; y < side; ++y)
      for (std::uint64_t x = 0; x < side; ++x) {
        const std::uint32_t word = pixels[y * side + x];
        std::uint64_t* cell = &sums[((y * 16 / side) * 16 + x * 16 / side) * 4];
        for (int c = 0; c < 4; ++c) cell[c] += (word >> (8 * c)) & 0xFF;
      }
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_OneThumbnailAveragedFromTheWholeLayer)->Unit(benchmark::kMicrosecond);

// What a frame without a new revision costs per layer: its stamp.
void BM_OneThumbnailStamp(benchmark::State& state) {
  engine::Document document = sixteen_layers();
  for (auto _ : state) {
    ThumbnailStamp stamp = layer_thumbnail_stamp(document, 5, 7);
    benchmark::DoNotOptimize(stamp);
  }
}
BENCHMARK(BM_OneThumbnailStamp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavelu::desktop

BENCHMARK_MAIN();
