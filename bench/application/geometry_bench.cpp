// Whole-document geometry through execute_action. Image size of four
// layers (4096 to 1000 on a side and back, bilinear and area) beside pixman
// scaling the same planes (bilinear, or its separable box filter where area
// shrinks) and Pillow's Image.resize (BILINEAR, BOX). Canvas size of four
// 4096 x 4096 layers to 4000 x 4000 beside allocating the new planes and
// copying their rows, fresh (first-touch page faults included) and into
// planes already touched; the page faults of each are counted.

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "application/transform_session.h"
#include "temporary_folder.h"

namespace tavelu::application {
namespace {

constexpr std::uint64_t kLayers = 4;
constexpr const char* kMethods[] = {"nearest", "bilinear", "area"};

std::vector<std::uint32_t> random_pixels(std::uint64_t count, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(count);
  std::mt19937 rng(seed);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
  return pixels;
}

long minor_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A session of four random opaque layers of side x side.
struct Stack {
  testing::TransformSession fixture;
  explicit Stack(std::uint64_t side) : fixture(side, side) {
    fixture.registry.add_builtin("canvas.image_size", Operation::image_size);
    fixture.registry.add_builtin("canvas.resize", Operation::canvas_size);
    fixture.document().layers.rasters[0].pixels = random_pixels(side * side, 1);
    for (std::uint32_t k = 1; k < kLayers; ++k) fixture.add_layer(random_pixels(side * side, k + 1));
  }
};

// Each iteration resizes the stack; the undo that brings it back is not timed.
void timed_actions(benchmark::State& state, Stack& stack, const std::string& action, const json::Value& args) {
  long faults = 0;
  for (auto _ : state) {
    const long before = minor_faults();
    auto done = stack.fixture.run(action, args);
    faults += minor_faults() - before;
    if (!done.ok()) return state.SkipWithError(done.error().message.c_str());
    state.PauseTiming();
    if (!stack.fixture.run("history.undo").ok()) state.SkipWithError("undo failed");
    state.ResumeTiming();
  }
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// Arguments: source side, target side, method (1 bilinear, 2 area).
void BM_ImageSizeAction(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto target = static_cast<std::uint64_t>(state.range(1));
  Stack stack(side);
  timed_actions(state, stack, "canvas.image_size",
                {{"width", target}, {"height", target}, {"lock_aspect", false}, {"method", kMethods[state.range(2)]}});
}

// The painting library's resample slot alone on the same planes, into
// destinations allocated zero-filled each time as the road does.
void BM_ImageSizeKernels(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto target = static_cast<std::uint64_t>(state.range(1));
  Stack stack(side);
  const ResampleTableV1& table = *stack.fixture.registry.loaded["painting"]->bound_library()->tables().resample;
  const ResampleMethod method = static_cast<ResampleMethod>(state.range(2));
  const auto w = static_cast<std::uint32_t>(side);
  const auto t = static_cast<std::uint32_t>(target);
  for (auto _ : state) {
    for (const engine::Raster& raster : stack.fixture.document().layers.rasters) {
      std::vector<std::uint32_t> out(target * target, 0u);
      const RasterView source{const_cast<std::uint32_t*>(raster.pixels.data()), side * side, w, w, w, 0, 0, 0};
      RasterView destination{out.data(), out.size(), t, t, t, 0, 0, 0};
      if (table.resample(&method, &source, &destination) != 0) return state.SkipWithError("kernel refused");
      benchmark::DoNotOptimize(out.data());
    }
  }
}

// pixman maps destination to source: the scale is source / target.
void BM_ImageSizePixman(benchmark::State& state) {
  const auto side = static_cast<int>(state.range(0));
  const auto target = static_cast<int>(state.range(1));
  const bool box = state.range(2) == 2 && target < side;
  std::vector<std::vector<std::uint32_t>> sources;
  for (std::uint32_t k = 0; k < kLayers; ++k)
    sources.push_back(random_pixels(static_cast<std::uint64_t>(side) * static_cast<std::uint64_t>(side), k + 1));
  const double scale = static_cast<double>(side) / target;
  for (auto _ : state) {
    for (std::vector<std::uint32_t>& source : sources) {
      std::vector<std::uint32_t> out(static_cast<std::size_t>(target) * static_cast<std::size_t>(target));
      pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, source.data(), side * 4);
      pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, target, target, out.data(), target * 4);
      pixman_transform_t t;
      pixman_transform_init_scale(&t, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale));
      pixman_image_set_transform(src, &t);
      pixman_fixed_t* params = nullptr;
      if (box) {
        int n = 0;
        params = pixman_filter_create_separable_convolution(&n, pixman_double_to_fixed(scale),
                                                            pixman_double_to_fixed(scale), PIXMAN_KERNEL_BOX,
                                                            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE,
                                                            PIXMAN_KERNEL_IMPULSE, 1, 1);
        pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
      } else {
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      }
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, target, target);
      std::free(params);
      pixman_image_unref(src);
      pixman_image_unref(dst);
      benchmark::DoNotOptimize(out.data());
    }
  }
}

// Pillow's own clock around its resizes of the same four planes.
void BM_ImageSizePillow(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto target = static_cast<std::uint64_t>(state.range(1));
  bench::TemporaryFolder folder("tavelu-bench-resize");
  std::string files;
  for (std::uint32_t k = 0; k < kLayers; ++k) {
    const std::vector<std::uint32_t> pixels = random_pixels(side * side, k + 1);
    // Layer words are B, G, R, A in memory; Pillow reads R, G, B, A.
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      rgba[4 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
      rgba[4 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
      rgba[4 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
      rgba[4 * i + 3] = static_cast<std::uint8_t>(pixels[i] >> 24);
    }
    const auto path = folder.path() / ("layer" + std::to_string(k));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(rgba.data()),
                                                static_cast<std::streamsize>(rgba.size()));
    files += " " + path.string();
  }
  const std::string command = "/usr/bin/python3 " TAVELU_BENCH_DIR "/pillow_resize.py " + std::to_string(side) + " " +
                              std::to_string(target) + (state.range(2) == 2 ? " BOX" : " BILINEAR") + files;
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return state.SkipWithError("Pillow did not run");
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    if (::pclose(pipe) != 0 || !read) return state.SkipWithError("Pillow did not run");
    state.SetIterationTime(std::strtod(line, nullptr));
  }
}

#define TAVELU_RESIZE_SIZES \
  Args({256, 62, 1})->Args({4096, 1000, 1})->Args({4096, 1000, 2})->Args({1000, 4096, 1})->Args({1000, 4096, 2})
BENCHMARK(BM_ImageSizeAction)->TAVELU_RESIZE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSizeKernels)->TAVELU_RESIZE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSizePixman)->TAVELU_RESIZE_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageSizePillow)->TAVELU_RESIZE_SIZES->UseManualTime()->Unit(benchmark::kMillisecond);

// Arguments: the layers' side, the new canvas side (centred).
void BM_CanvasSizeAction(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto target = static_cast<std::uint64_t>(state.range(1));
  Stack stack(side);
  timed_actions(state, stack, "canvas.resize", {{"width", target}, {"height", target}});
}

// The least a new frame costs: new planes and the rows copied into them.
void copy_rows(const std::vector<std::vector<std::uint32_t>>& sources, std::vector<std::vector<std::uint32_t>>& planes,
               std::uint64_t side, std::uint64_t target) {
  const std::uint64_t inset = (side - target) / 2;
  for (std::size_t k = 0; k < sources.size(); ++k)
    for (std::uint64_t y = 0; y < target; ++y)
      std::memcpy(planes[k].data() + y * target, sources[k].data() + (y + inset) * side + inset, target * 4);
}

void BM_CanvasSizeMemcpy(benchmark::State& state) {
  const auto side = static_cast<std::uint64_t>(state.range(0));
  const auto target = static_cast<std::uint64_t>(state.range(1));
  const bool fresh = state.range(2) != 0;
  std::vector<std::vector<std::uint32_t>> sources;
  for (std::uint32_t k = 0; k < kLayers; ++k) sources.push_back(random_pixels(side * side, k + 1));
  std::vector<std::vector<std::uint32_t>> warm(kLayers, std::vector<std::uint32_t>(target * target, 1u));
  long faults = 0;
  for (auto _ : state) {
    const long before = minor_faults();
    if (fresh) {
      std::vector<std::vector<std::uint32_t>> planes(kLayers, std::vector<std::uint32_t>(target * target));
      copy_rows(sources, planes, side, target);
      benchmark::DoNotOptimize(planes.back().data());
    } else {
      copy_rows(sources, warm, side, target);
      benchmark::DoNotOptimize(warm.back().data());
    }
    faults += minor_faults() - before;
  }
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_CanvasSizeAction)->Args({256, 250})->Args({4096, 4000})->Unit(benchmark::kMillisecond);
// Third argument: 1 fresh planes, 0 planes already touched.
BENCHMARK(BM_CanvasSizeMemcpy)
    ->Args({256, 250, 1})
    ->Args({4096, 4000, 1})
    ->Args({4096, 4000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::application

BENCHMARK_MAIN();
