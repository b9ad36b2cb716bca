// Display renders of plain normal stacks, of the whole canvas and of damage
// rectangles inside it: the engine's direct composite (render_display_damage
// of a document with that damage) beside the compositing library's stack
// path on the same straight layers, pixman's OVER on premultiplied copies of
// them, and a memcpy of every layer's rows into the destination as the
// floor. On a processor with AVX-512 the engine's AVX2 build is timed too,
// against the library's, which is AVX2. One layer at full opacity takes the
// engine's copy path, which should run at the floor.
//
// Layers are painted runs: runs of 1 to 32 pixels, 70 % opaque, 15 % partial
// alpha, 15 % clear, random colours, the bottom layer too. Each round times
// every contender in turn, each over as many calls as make about 4 million
// layer pixels; the median of 15 rounds is kept. Counters: *_us per call;
// vs_library = library time / engine time, vs_pixman, vs_memcpy likewise
// (above 1: the engine is faster); avx2_vs_library the same for the AVX2
// build; Mpx/s of rendered pixels; /proc/loadavg before and after.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/graph/default_graph.h"
#include "engine/render/detail/direct_kernels.h"
#include "engine/render/display_render.h"
#include "stack_contenders.h"
#include "tavelu/compositing.h"

namespace {

using tavelu::bench::compositor;
using tavelu::bench::elapsed_ms;
using tavelu::bench::fill_runs;
using tavelu::bench::premultiply;
using tavelu::engine::DamageRect;
using tavelu::engine::Document;

double load_average() {
  std::ifstream file("/proc/loadavg");
  double one = 0;
  file >> one;
  return one;
}

bool has_avx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }

// One stack, held by a document, with the other contenders' copies, and the
// rectangle they all render.
class Contenders {
 public:
  Contenders(std::uint32_t side, std::uint32_t count, const DamageRect& rect)
      : side_(side), rect_(rect), document_(tavelu::engine::create_blank_document(side, side)) {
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
      direct_.push_back({raster.pixels.data(), 255});
    }
    destination_.assign(pixels, 0);
    pixman_ = std::make_unique<tavelu::bench::PixmanStack>(premultiplied_, destination_, side);
  }
  Contenders(const Contenders&) = delete;
  Contenders& operator=(const Contenders&) = delete;

  std::uint64_t pixels() const { return (rect_.x1 - rect_.x0) * (rect_.y1 - rect_.y0); }
  std::uint64_t layer_pixels() const { return pixels() * layers_.size(); }

  void engine() {
    tavelu::engine::mark_region_damaged(document_, rect_);
    tavelu::engine::render_display_damage(document_);
    benchmark::DoNotOptimize(document_.display.composite.data());
    benchmark::ClobberMemory();
  }

  // The AVX2 build of the engine's kernel on the same rectangle.
  void engine_avx2() {
    std::uint32_t* out = destination_.data() + rect_.y0 * side_ + rect_.x0;
    if (direct_.size() == 1) {
      tavelu::engine::detail::avx2_direct_kernels.copy(direct_[0].pixels, side_, rect_, out, side_);
    } else {
      tavelu::engine::detail::avx2_direct_kernels.composite(direct_.data(), direct_.size(), side_, rect_, out, side_);
    }
    benchmark::DoNotOptimize(destination_.data());
    benchmark::ClobberMemory();
  }

  bool library() {
    const auto width = static_cast<std::uint32_t>(rect_.x1 - rect_.x0);
    const auto height = static_cast<std::uint32_t>(rect_.y1 - rect_.y0);
    const RasterView view{destination_.data() + rect_.y0 * side_ + rect_.x0,
                          std::uint64_t{height - 1} * side_ + width,
                          width,
                          height,
                          side_,
                          static_cast<std::uint32_t>(rect_.x0),
                          static_cast<std::uint32_t>(rect_.y0),
                          0};
    const bool ok = compositor().render(nullptr, 0, layers_.data(), static_cast<std::uint32_t>(layers_.size()), side_,
                                        side_, &view) == TAVELU_OK;
    benchmark::DoNotOptimize(destination_.data());
    benchmark::ClobberMemory();
    return ok;
  }

  // The bottom layer copied in, then each upper layer over the rectangle.
  void pixman() {
    pixman_->composite(PIXMAN_OP_OVER, static_cast<int>(rect_.x0), static_cast<int>(rect_.y0),
                       static_cast<int>(rect_.x1 - rect_.x0), static_cast<int>(rect_.y1 - rect_.y0));
  }

  void copy() {
    const std::size_t row_bytes = (rect_.x1 - rect_.x0) * 4;
    for (const auto& raster : document_.layers.rasters) {
      for (std::uint64_t y = rect_.y0; y < rect_.y1; ++y) {
        std::memcpy(destination_.data() + y * side_ + rect_.x0, raster.pixels.data() + y * side_ + rect_.x0,
                    row_bytes);
      }
      benchmark::DoNotOptimize(destination_.data());
      benchmark::ClobberMemory();
    }
  }

  // The library and the AVX2 build apply the same rule: their words must
  // match the engine's over the rectangle.
  bool same_words() {
    engine();
    const auto matches = [&] {
      for (std::uint64_t y = rect_.y0; y < rect_.y1; ++y) {
        const std::uint64_t at = y * side_ + rect_.x0;
        if (!std::equal(destination_.begin() + static_cast<std::ptrdiff_t>(at),
                        destination_.begin() + static_cast<std::ptrdiff_t>(at + rect_.x1 - rect_.x0),
                        document_.display.composite.begin() + static_cast<std::ptrdiff_t>(at))) {
          return false;
        }
      }
      return true;
    };
    if (!library() || !matches()) return false;
    std::fill(destination_.begin(), destination_.end(), 0u);
    engine_avx2();
    return !__builtin_cpu_supports("avx2") || matches();
  }

 private:
  std::uint32_t side_;
  DamageRect rect_;
  Document document_;
  std::vector<std::vector<std::uint32_t>> premultiplied_;
  std::vector<CompositeLayer> layers_;
  std::vector<tavelu::engine::DirectLayer> direct_;
  std::vector<std::uint32_t> destination_;
  std::unique_ptr<tavelu::bench::PixmanStack> pixman_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void ratios(benchmark::State& state, std::uint32_t side, std::uint32_t count, DamageRect rect) {
  Contenders contenders(side, count, rect);
  const std::uint64_t calls = std::max<std::uint64_t>(1, (std::uint64_t{1} << 22) / contenders.layer_pixels());
  const bool avx2 = has_avx512();
  for (auto _ : state) {
    state.counters["load_before"] = load_average();
    state.counters["same_words"] = contenders.same_words() ? 1 : 0;
    std::vector<double> engine, engine_avx2, library, pixman, copy;
    // Microseconds per call of `run`, over `calls` calls.
    const auto per_call = [&](auto&& run) {
      return elapsed_ms([&] {
               for (std::uint64_t call = 0; call < calls; ++call) run();
             }) * 1e3 / static_cast<double>(calls);
    };
    for (int round = 0; round < 15; ++round) {
      engine.push_back(per_call([&] { contenders.engine(); }));
      if (avx2) engine_avx2.push_back(per_call([&] { contenders.engine_avx2(); }));
      bool ok = true;
      library.push_back(per_call([&] { ok = contenders.library() && ok; }));
      if (!ok) {
        state.SkipWithError("library render failed");
        return;
      }
      pixman.push_back(per_call([&] { contenders.pixman(); }));
      copy.push_back(per_call([&] { contenders.copy(); }));
    }
    const double e = median(engine);
    const double l = median(library);
    const double p = median(pixman);
    const double c = median(copy);
    state.counters["engine_us"] = e;
    state.counters["library_us"] = l;
    state.counters["pixman_us"] = p;
    state.counters["memcpy_us"] = c;
    state.counters["engine_Mpx_s"] = static_cast<double>(contenders.pixels()) / e;
    state.counters["vs_library"] = l / e;
    state.counters["vs_pixman"] = p / e;
    state.counters["vs_memcpy"] = c / e;
    if (avx2) {
      state.counters["avx2_us"] = median(engine_avx2);
      state.counters["avx2_vs_library"] = l / median(engine_avx2);
    }
    state.counters["load_after"] = load_average();
  }
}

int register_all() {
  struct Case {
    std::uint32_t side, count;
    DamageRect rect;  // empty: the whole canvas
    const char* region;
  };
  // The smallest first: the tests run that one once.
  const Case cases[] = {{64, 2, {}, "whole"},
                        {256, 2, {}, "whole"},
                        {1024, 4, {}, "whole"},
                        {4096, 1, {}, "whole"},
                        {4096, 2, {}, "whole"},
                        {4096, 4, {}, "whole"},
                        {2048, 16, {}, "whole"},
                        {4096, 4, {1003, 517, 1003 + 64, 517 + 64}, "damage64"},
                        {4096, 4, {2001, 1999, 2001 + 256, 1999 + 256}, "damage256"},
                        {2048, 16, {1001, 999, 1001 + 128, 999 + 128}, "damage128"}};
  for (const Case& c : cases) {
    const DamageRect rect = c.rect.empty() ? DamageRect{0, 0, c.side, c.side} : c.rect;
    const std::string name = "direct/runs/" + std::to_string(c.side) + "x" + std::to_string(c.side) + "x" +
                             std::to_string(c.count) + "/" + c.region;
    benchmark::RegisterBenchmark(name.c_str(), ratios, c.side, c.count, rect)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
