// Whole-canvas display renders of plain normal stacks at the document pixel
// budget: the engine's direct composite (render_display_damage of a fully
// damaged document) beside the compositing library's stack path on the same
// straight layers, pixman's OVER on premultiplied copies of them, and a
// memcpy of every layer's bytes into the destination as the floor.
// One layer at full opacity takes the engine's copy path, which should
// run at the floor.
//
// Layers are painted runs: runs of 1 to 32 pixels, 70 % opaque, 15 % partial
// alpha, 15 % clear, random colours, the bottom layer too. Each round times
// every contender in turn; the best of 9 rounds is kept. Counters:
// vs_pixman = pixman time / engine time, vs_memcpy = memcpy time / engine
// time, vs_library = library time / engine time (above 1: the engine is
// faster), Mpx/s of canvas pixels, and /proc/loadavg before and after.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/graph/default_graph.h"
#include "engine/render/display_render.h"
#include "stack_contenders.h"
#include "tavelu/compositing.h"

namespace {

using tavelu::bench::compositor;
using tavelu::bench::elapsed_ms;
using tavelu::bench::fill_runs;
using tavelu::bench::premultiply;
using tavelu::engine::Document;

double load_average() {
  std::ifstream file("/proc/loadavg");
  double one = 0;
  file >> one;
  return one;
}

// One stack, held by a document, with the other contenders' copies.
class Contenders {
 public:
  Contenders(std::uint32_t side, std::uint32_t count)
      : side_(side), document_(tavelu::engine::create_blank_document(side, side)) {
    std::mt19937 random(side * 31 + count);
    const std::size_t pixels = std::size_t{side} * side;
    document_.layers.rasters.clear();
    document_.layers.records.clear();
    for (std::uint32_t index = 0; index < count; ++index) {
      tavelu::engine::Raster raster;
      raster.pixels.resize(pixels);
      fill_runs(random, raster.pixels);
      std::vector<std::uint32_t> copy(pixels);
      for (std::size_t i = 0; i < pixels; ++i) copy[i] = premultiply(raster.pixels[i]);
      premultiplied_.push_back(std::move(copy));
      document_.layers.rasters.push_back(std::move(raster));
      document_.layers.records.push_back(tavelu::engine::LayerRecord{"", std::nullopt, index + 1});
    }
    document_.compositing.graph = tavelu::engine::default_linked_graph(std::vector<std::uint32_t>(count, 0));
    for (const auto& raster : document_.layers.rasters) {
      layers_.push_back(CompositeLayer{raster.pixels.data(), raster.pixels.size(), 255, 1, TAVELU_BLEND_NORMAL, 0});
    }
    destination_.assign(pixels, 0);
    pixman_ = std::make_unique<tavelu::bench::PixmanStack>(premultiplied_, destination_, side);
  }
  Contenders(const Contenders&) = delete;
  Contenders& operator=(const Contenders&) = delete;

  void engine() {
    tavelu::engine::mark_document_fully_damaged(document_);
    tavelu::engine::render_display_damage(document_);
    benchmark::DoNotOptimize(document_.display.composite.data());
    benchmark::ClobberMemory();
  }

  bool library() {
    const RasterView view{destination_.data(), destination_.size(), side_, side_, side_, 0, 0, 0};
    const bool ok = compositor().render(nullptr, 0, layers_.data(), static_cast<std::uint32_t>(layers_.size()), side_,
                                        side_, &view) == TAVELU_OK;
    benchmark::DoNotOptimize(destination_.data());
    benchmark::ClobberMemory();
    return ok;
  }

  // The bottom layer copied in, then each upper layer over the whole image.
  void pixman() { pixman_->composite(PIXMAN_OP_OVER); }

  void copy() {
    for (const auto& raster : document_.layers.rasters) {
      std::memcpy(destination_.data(), raster.pixels.data(), destination_.size() * 4);
      benchmark::DoNotOptimize(destination_.data());
      benchmark::ClobberMemory();
    }
  }

  // The library applies the same rule to normal layers: its words must match.
  bool same_words() {
    engine();
    if (!library()) return false;
    return document_.display.composite == destination_;
  }

 private:
  std::uint32_t side_;
  Document document_;
  std::vector<std::vector<std::uint32_t>> premultiplied_;
  std::vector<CompositeLayer> layers_;
  std::vector<std::uint32_t> destination_;
  std::unique_ptr<tavelu::bench::PixmanStack> pixman_;
};

void ratios(benchmark::State& state, std::uint32_t side, std::uint32_t count) {
  Contenders contenders(side, count);
  for (auto _ : state) {
    state.counters["load_before"] = load_average();
    state.counters["same_words"] = contenders.same_words() ? 1 : 0;
    double engine = 1e300;
    double library = 1e300;
    double pixman = 1e300;
    double copy = 1e300;
    for (int round = 0; round < 9; ++round) {
      engine = std::min(engine, elapsed_ms([&] { contenders.engine(); }));
      bool ok = true;
      library = std::min(library, elapsed_ms([&] { ok = contenders.library(); }));
      if (!ok) {
        state.SkipWithError("library render failed");
        return;
      }
      pixman = std::min(pixman, elapsed_ms([&] { contenders.pixman(); }));
      copy = std::min(copy, elapsed_ms([&] { contenders.copy(); }));
    }
    const double pixels = static_cast<double>(side) * side;
    state.counters["engine_ms"] = engine;
    state.counters["library_ms"] = library;
    state.counters["pixman_ms"] = pixman;
    state.counters["memcpy_ms"] = copy;
    state.counters["engine_Mpx_s"] = pixels / engine / 1e3;
    state.counters["library_Mpx_s"] = pixels / library / 1e3;
    state.counters["pixman_Mpx_s"] = pixels / pixman / 1e3;
    state.counters["vs_pixman"] = pixman / engine;
    state.counters["vs_memcpy"] = copy / engine;
    state.counters["vs_library"] = library / engine;
    state.counters["load_after"] = load_average();
  }
}

int register_all() {
  // The smallest size first: the tests run that one once.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{256, 2}, {4096, 1}, {4096, 2}, {4096, 4}, {2048, 16}};
  for (const auto& [side, count] : sizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side) + "x" + std::to_string(count);
    benchmark::RegisterBenchmark(("direct/runs/" + size).c_str(), ratios, side, count)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
