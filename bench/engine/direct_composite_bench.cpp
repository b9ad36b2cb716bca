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
#include <dlfcn.h>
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
#include "tavelu/compositing.h"

namespace {

using tavelu::engine::Document;

const CompositorTableV1& compositor() {
  static const CompositorTableV1* table = [] {
    const std::string path = std::string(TAVELU_BINARY_DIR) + "/plugins/tavelu_compositing.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "cannot load %s\n", path.c_str());
      std::abort();
    }
    auto* entry = reinterpret_cast<CompositorTableExportFn>(dlsym(handle, TAVELU_COMPOSITOR_EXPORT));
    return entry();
  }();
  return *table;
}

double load_average() {
  std::ifstream file("/proc/loadavg");
  double one = 0;
  file >> one;
  return one;
}

std::uint32_t premultiply(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | scale((pixel >> 16) & 255) << 16 | scale((pixel >> 8) & 255) << 8 | scale(pixel & 255);
}

void fill_runs(std::mt19937& random, std::vector<std::uint32_t>& plane) {
  std::size_t index = 0;
  while (index < plane.size()) {
    const std::size_t length = std::min<std::size_t>(1 + random() % 32, plane.size() - index);
    const auto kind = static_cast<std::uint32_t>(random() % 100);
    for (std::size_t end = index + length; index < end; ++index) {
      const auto colour = static_cast<std::uint32_t>(random() & 0x00FFFFFFu);
      const std::uint32_t alpha = kind < 70 ? 255 : (kind < 85 ? 1 + static_cast<std::uint32_t>(random() % 254) : 0);
      plane[index] = alpha << 24 | colour;
    }
  }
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
    const int s = static_cast<int>(side);
    for (auto& plane : premultiplied_) {
      sources_.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, plane.data(), s * 4));
    }
    target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, destination_.data(), s * 4);
  }
  ~Contenders() {
    for (pixman_image_t* image : sources_) pixman_image_unref(image);
    pixman_image_unref(target_);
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
  void pixman() {
    const int s = static_cast<int>(side_);
    pixman_image_composite32(PIXMAN_OP_SRC, sources_[0], nullptr, target_, 0, 0, 0, 0, 0, 0, s, s);
    for (std::size_t index = 1; index < sources_.size(); ++index) {
      pixman_image_composite32(PIXMAN_OP_OVER, sources_[index], nullptr, target_, 0, 0, 0, 0, 0, 0, s, s);
    }
    benchmark::DoNotOptimize(destination_.data());
    benchmark::ClobberMemory();
  }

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
  std::vector<pixman_image_t*> sources_;
  pixman_image_t* target_ = nullptr;
};

void ratios(benchmark::State& state, std::uint32_t side, std::uint32_t count) {
  Contenders contenders(side, count);
  using Clock = std::chrono::steady_clock;
  auto time = [](auto&& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    state.counters["load_before"] = load_average();
    state.counters["same_words"] = contenders.same_words() ? 1 : 0;
    double engine = 1e300;
    double library = 1e300;
    double pixman = 1e300;
    double copy = 1e300;
    for (int round = 0; round < 9; ++round) {
      engine = std::min(engine, time([&] { contenders.engine(); }));
      bool ok = true;
      library = std::min(library, time([&] { ok = contenders.library(); }));
      if (!ok) {
        state.SkipWithError("library render failed");
        return;
      }
      pixman = std::min(pixman, time([&] { contenders.pixman(); }));
      copy = std::min(copy, time([&] { contenders.copy(); }));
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
